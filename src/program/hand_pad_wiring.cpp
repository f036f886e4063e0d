/*
 * Wires the hand pad window to the mount, the preferences and the other windows, and moves its
 * autofocus and voice settings to and from the settings file. ConnectHandPad first hands the pad
 * its collaborators through the pad's own Connect. It then fills the pad's hooks with lambdas that
 * reach the message, main and display windows. It also joins the pad onto mount hooks and the
 * focuser radio buttons by capturing whatever handler is already set there and calling it first.
 * The read and write functions use the same section and key names, and the FWHM stop is stored as
 * an integer in thousandths.
 */
#include "program/hand_pad_wiring.h"

#include <memory>

#include "core/rounding.h"
#include "sky/object_search.h"

namespace orniva {

namespace {
// The section name is shared by the read and the write, so both touch the same keys.
constexpr const char* kAutoFocus = "AutoFocus";
}  // namespace

void ConnectHandPad(const HandPadWindows& w) {
  TFRM_Raquette& pad = w.pad;
  Mount& mount = w.mount;
  TFRM_Pref& pref = w.pref;
  pad.Connect(mount, pref, w.objectAction, w.suivi, w.timers);
  HandPadHooks& h = pad.Hooks;
  h.ShowMessageLine = [&message = w.message](bool clear, const std::string& text) {
    message.ShowMessageLine(clear, text);
  };
  // The player is fetched through the function each time a sound plays, not once at connection.
  h.PlaySound = [sound = w.sound](const std::string& path) { sound().PlayFile(path); };
  h.StartDirectory = [&alv = w.alv] { return alv.ProgramDirectory(); };
  // Only the check box's state is set here; whatever follows from it is left to the display
  // window.
  h.SetFocusAid = [&active = w.display.CKB_MAP](bool on) { active.SetChecked(on); };
  // The object search over the catalogues beside the program, read at the
  // first search (and again while they cannot be read).
  h.SearchObject = [&alv = w.alv, &message = w.message,
                    catalogues = std::make_shared<Catalogues>()](const std::string& name,
                                                                 double& ra, double& dec) {
    // Both coordinates start at 99 and keep that value when FindObject returns nothing.
    ra = dec = 99;
    // The catalogue holder is made once, when the hook is set, so every search shares it. Each
    // load error is added as a message line without clearing, and the search still runs
    // afterwards.
    for (const CatalogueError& e : catalogues->EnsureLoaded(alv.ProgramDirectory()))
      message.ShowMessageLine(false, e.Text());
    // A prefix test that is case-sensitive: "SAO 1234" is looked up as an SAO star, while "sao
    // 1234" or "M31" is searched among deep-sky objects.
    const bool sao = name.rfind("SAO", 0) == 0;
    if (const auto found =
            FindObject(*catalogues, sao ? SearchKind::Sao : SearchKind::DeepSky, name)) {
      ra = found->RaRadians();
      dec = found->DecRadians();
    }
  };

  MountHooks& m = mount.Hooks;
  // This replaces any earlier rate hook rather than joining it.
  m.HandPadRate = [&pad] { return pad.Rate(); };
  // The earlier handler is captured at this moment and runs before the pad shows the text.
  m.PositionText = [&pad, previous = m.PositionText](const std::string& ra,
                                                     const std::string& dec) {
    if (previous) previous(ra, dec);
    pad.ShowPositionText(ra, dec);
  };
  m.InterfaceChosen = [&pad, &mount, previous = m.InterfaceChosen](bool chosen) {
    if (previous) previous(chosen);
    // The argument is not used; the mount's own choice is read again, with false where the
    // start-up call below passes true.
    pad.InterfaceChosen(mount.Chosen(), false);
  };
  // Each of the four focuser buttons gets the same wrapper, and all of them judge by the "Aucun"
  // button alone.
  for (RadioButton* r : {&pref.RDB_Focus_Aucun, &pref.RDB_Focus_LX200, &pref.RDB_Focus_Marvane,
                         &pref.RDB_Focus_Telkor}) {
    r->OnClick = [&pad, &none = pref.RDB_Focus_Aucun, previous = r->OnClick] {
      if (previous) previous();
      pad.FocuserChosen(!none.Checked());
    };
  }
  // The wrappers only react to later changes, so the pad is brought in line with the current
  // choices once here.
  pad.InterfaceChosen(mount.Chosen(), true);
  pad.FocuserChosen(!pref.RDB_Focus_Aucun.Checked());
}

void ReadHandPadSettings(const IniFile& file, TFRM_Pref& pref, TFRM_Raquette& pad, Mount& mount) {
  pref.SPED_Tps_Base_Autofocus.SetValue(
      file.ReadInteger(kAutoFocus, "SPED_TPS_Base_Autofocus", 10000));
  // The file holds thousandths: the default 4000 becomes 4.0.
  pref.TNI_FWHM_Stop.SetValue(file.ReadInteger(kAutoFocus, "TNI_FWHM_Stop", 4000) / 1000.0);
  pad.InterfaceChosen(mount.Chosen(), true);
  pad.FocuserChosen(!pref.RDB_Focus_Aucun.Checked());
}

void ReadHandPadPlacement(const IniFile& file, TFRM_Raquette& pad) {
  pad.CKB_Assist_Vocal.SetChecked(file.ReadBool("Prefs", "CKB_Assist_Vocal.Checked", false));
}

void WriteHandPadSettings(IniFile& file, const TFRM_Pref& pref, const TFRM_Raquette& pad) {
  file.WriteInteger(kAutoFocus, "SPED_TPS_Base_Autofocus", pref.SPED_Tps_Base_Autofocus.Value());
  file.WriteInteger(kAutoFocus, "TNI_FWHM_Stop",
                    static_cast<int>(Trunc(pref.TNI_FWHM_Stop.Value() * 1000 + 1e-6)));
  file.WriteBool("Prefs", "CKB_Assist_Vocal.Checked", pad.CKB_Assist_Vocal.Checked());
}

}  // namespace orniva
