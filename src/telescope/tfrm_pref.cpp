/*
 * Implements the preferences window's behaviour. It keeps the four effective motor speeds in step
 * with the speed fields and the sidereal-correction box. It also turns measured speeds back into
 * field values and packs the axis and link controls into plain settings structs. ComputeSpeeds is
 * the only writer of speeds_. The constructor wires every speed field and the correction box to it
 * and runs it once, so EffectiveSpeed is valid before any edit. SetMeasuredSpeeds applies the
 * inverse correction, writes the fields, then recomputes, so the measured values come back out of
 * EffectiveSpeed.
 */
#include "telescope/tfrm_pref.h"

#include <cstdlib>

namespace orniva {

TFRM_Pref::TFRM_Pref(Application& app) : Window(app, "TFRM_Pref", "Préférences") {
  // Every speed field and the correction box recompute the effective speeds on change, so speeds_
  // never lags behind the controls.
  for (NumEdit* e : {&TNI_Vitesse_Est, &TNI_Vitesse_Ouest, &TNI_Vitesse_Nord, &TNI_Vitesse_Sud})
    e->OnChange = [this] { ComputeSpeeds(); };
  CKB_Correct_Sid.OnClick = [this] { ComputeSpeeds(); };
  // Run once here so speeds_ holds the fields' initial values rather than the member defaults.
  ComputeSpeeds();
  BTN_ASCOM_Configurer.SetEnabled(false);
}

void TFRM_Pref::ShowTelescopePage(const TabSheet& page) {
  // Both page controls are set: the mount tab on the outer control, then the chosen tab inside it.
  PGC_Pref.SetActivePage(TBS_Telescope);
  PGC_Telescope.SetActivePage(page);
}

void TFRM_Pref::ComputeSpeeds() {
  double east = TNI_Vitesse_Est.Value(), west = TNI_Vitesse_Ouest.Value();
  if (CKB_Correct_Sid.Checked()) {
    // The sign follows the RA GOTO inversion, so with it checked the sidereal term is subtracted
    // from east and added to west instead.
    double sign = CKB_GOTO_InverseAD.Checked() ? -1 : 1;
    // With S = kSiderealRate, fields east 30 and west 30 and no inversion give east 30 + S and
    // west 30 − S; north and south are never corrected.
    east += sign * kSiderealRate;
    west -= sign * kSiderealRate;
  }
  // The & 3 maps each direction constant onto an index 0..3 of speeds_, the same mapping
  // EffectiveSpeed uses.
  speeds_[kEast & 3] = east;
  speeds_[kWest & 3] = west;
  speeds_[kNorth & 3] = TNI_Vitesse_Nord.Value();
  speeds_[kSouth & 3] = TNI_Vitesse_Sud.Value();
}

void TFRM_Pref::SetMeasuredSpeeds(const double measured[4]) {
  double east = measured[kEast & 3], west = measured[kWest & 3];
  if (CKB_Correct_Sid.Checked()) {
    const double sign = CKB_GOTO_InverseAD.Checked() ? -1 : 1;
    // Inverse of ComputeSpeeds: a measured east M becomes field M − S, which the recompute below
    // turns back into M.
    east -= sign * kSiderealRate;
    west += sign * kSiderealRate;
  }
  TNI_Vitesse_Est.SetValue(east);
  TNI_Vitesse_Ouest.SetValue(west);
  TNI_Vitesse_Nord.SetValue(measured[kNorth & 3]);
  TNI_Vitesse_Sud.SetValue(measured[kSouth & 3]);
  // Recomputing here keeps speeds_ current without relying on the fields' change handlers.
  ComputeSpeeds();
}

MotionSettings TFRM_Pref::AxisSettings(int direction) const {
  MotionSettings s;
  s.speed = EffectiveSpeed(direction);
  // RA directions take the A/D controls, every other direction the Dec ones.
  if (IsRaAxis(direction)) {
    s.backlash = TNI_Jeu_AD.Value();
    // Both the ms and the percent values are copied whatever the radio button says; inertiaPercent
    // tells the consumer which one to use.
    s.inertiaPercent = RDB_Pourcent_Inertie_AD.Checked();
    s.inertiaMs = TNI_Tps_Inertie_AD.Value();
    s.inertiaPercentValue = SPED_Pourcent_Inertie_AD.Value();
  } else {
    s.backlash = TNI_Jeu_Dec.Value();
    s.inertiaPercent = RDB_Pourcent_Inertie_Dec.Checked();
    s.inertiaMs = TNI_Tps_Inertie_Dec.Value();
    s.inertiaPercentValue = SPED_Pourcent_Inertie_Dec.Value();
  }
  return s;
}

namespace {
// Builds one serial line from five combo box texts; std::atoi gives 0 for text that is not a
// number.
SerialLineSettings LineSettings(const ComboBox& port, const ComboBox& baud, const ComboBox& parity,
                                const ComboBox& bits, const ComboBox& stop) {
  SerialLineSettings line;
  line.device = SerialItemDevice(port.Text());
  line.baud = std::atoi(baud.Text().c_str());
  line.parity = ParityCode(parity.Text());
  line.dataBits = std::atoi(bits.Text().c_str());
  line.stopBits = StopBitsCode(stop.Text());
  return line;
}
}  // namespace

MountLinkSettings TFRM_Pref::LinkSettings() const {
  MountLinkSettings s;
  s.mountLine = LineSettings(CBX_AG_PortSerie, CBX_AG_Vitesse, CBX_AG_Parite, CBX_AG_Databits,
                             CBX_AG_StopBits);
  s.focusLine = LineSettings(CBX_AG_Focus_PortSerie, CBX_AG_Focus_Vitesse, CBX_AG_Focus_Parite,
                             CBX_AG_Focus_Databits, CBX_AG_Focus_StopBits);
  s.mountUart = SerialItemAddress(CBX_AG_PortSerie.Text());
  s.mountParallel = ParallelItemAddress(CBX_AG_PortParallele.Text());
  s.focusParallel = ParallelItemAddress(CBX_AG_Focus_PortParallele.Text());
  s.pulseMs = SPED_Duree_impulsions.Value();
  s.maxPulseMs = SPED_Impulsions_Maxi.Value();
  // Pin and ActiveValue accept only directions 1..4, and any index outside that range gets their
  // defaults.
  for (int d = kEast; d <= kSouth; ++d) {
    s.pins[d] = Pin(d);
    s.activeValues[d] = ActiveValue(d);
  }
  s.driverDevice = EDT_ASCOM_Telescope.Text();
  return s;
}

int TFRM_Pref::Pin(int direction) const {
  const NumEdit* e[] = {nullptr, &TNI_Bit_Est, &TNI_Bit_Ouest, &TNI_Bit_Nord, &TNI_Bit_Sud};
  // Slot 0 is a placeholder so a direction indexes the array directly; any direction outside 1..4
  // gets pin 2.
  return direction >= 1 && direction <= 4 ? static_cast<int>(e[direction]->Value()) : 2;
}

int TFRM_Pref::ActiveValue(int direction) const {
  const NumEdit* e[] = {nullptr, &TNI_Est_ActiveValue, &TNI_Ouest_ActiveValue,
                        &TNI_Nord_ActiveValue, &TNI_Sud_ActiveValue};
  // Outside 1..4 the active value defaults to 1.
  return direction >= 1 && direction <= 4 ? static_cast<int>(e[direction]->Value()) : 1;
}

}  // namespace orniva
