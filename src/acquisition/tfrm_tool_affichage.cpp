/*
 * Builds the display tool window and wires its controls. The zone, reticle, focus-aid and
 * camera-role handlers either call the display controller directly or ask the host for resizing,
 * recomputation and reprocessing. They reach the host only through the controller, which Connect
 * sets. Each zone-size change ends by running ProcessFrame on the image camera, so the result
 * shows the new size at once.
 */
#include "acquisition/tfrm_tool_affichage.h"

#include "core/rounding.h"

namespace orniva {

TFRM_Tool_Affichage::TFRM_Tool_Affichage(Application& app)
    : Window(app, "TFRM_Tool_Affichage", "Affichage") {
  SetBounds({600, 100, 300, 380});
  SetStayOnTop(true);

  TNI_Taille_ZDetect.SetHint(
      "Taille de la zone de detection pour le suivi ou stabilisation d'image");
  TNI_Taille_ZAffich.SetHint("Taille de la zone d'affichage selectionnée");
  TNI_Taille_ZAffichV.SetCaption("x");
  // The three size fields only echo the scroll bars, which are the real inputs, so they are
  // read-only.
  for (NumEdit* e : {&TNI_Taille_ZDetect, &TNI_Taille_ZAffich, &TNI_Taille_ZAffichV}) {
    e->SetReadOnly(true);
  }
  // Nothing to size before a source has started.
  for (Control* c : std::initializer_list<Control*>{&TNI_Taille_ZDetect, &SCB_Taille_ZDetect,
                                                    &TNI_Taille_ZAffich, &TNI_Taille_ZAffichV,
                                                    &SCB_Taille_ZAffich}) {
    c->SetEnabled(false);
  }
  // The XVid lamp starts black. SCB_Taille_ZAffichChange turns it green whenever the result page
  // size passes XVidCompatible.
  PNL_DivXCompatible.SetColor(kBlack);

  // The source-to-camera radio buttons stay hidden. Roles are chosen only through the Image and
  // Autoguidage boxes.
  RDB_Src1_Camera1.SetVisible(false);
  RDB_Src1_Camera2.SetVisible(false);
  RDB_Src2_Camera1.SetVisible(false);
  RDB_Src2_Camera2.SetVisible(false);

  TBS_Reticule.SetHint("Ctrl-Clic sur la fenêtre video");
  BTN_Centrer_Reticule_Sur_Mire.SetHint("Place le centre du réticule sur la mire");
  BTN_Centrer_Reticule_Sur_Ecran.SetHint("Place le centre du réticule au centre de l'image");
  TBS_Mise_au_point.SetHint("Aide à la mise au point");
  CKB_Cercles.SetHint("Affiche les cercles concentriques");
  CKB_Croix.SetHint("Affiche la croix graduée");
  TNI_Orient.SetHint("Orientation du réticule");
  SCB_Orient.SetHint("Orientation manuelle du réticule");

  SCB_Taille_ZAffich.OnChange = [this] { SCB_Taille_ZAffichChange(); };
  SCB_Taille_ZDetect.OnChange = [this] { SCB_Taille_ZDetectChange(); };
  BTN_Centrer_Detect.OnClick = [this] { display_.CentreDetectionOnScreen(); };
  BTN_Centrer_Affich.OnClick = [this] { display_.CentreDisplayOnScreen(); };
  BTN_Centrer_Affich_Mire.OnClick = [this] { display_.CentreDisplayOnZone(); };

  CKB_Src1_Image.OnClick = [this] { CKB_Src1_ImageClick(); };
  CKB_Src2_Image.OnClick = [this] { CKB_Src2_ImageClick(); };
  CKB_Src1_Autoguidage.OnClick = [this] { CKB_Src1_AutoguidageClick(); };
  CKB_Src2_Autoguidage.OnClick = [this] { CKB_Src2_AutoguidageClick(); };

  CKB_Reticule.OnClick = [this] { display_.RedrawReticle(); };
  CKB_Cercles.OnClick = [this] { display_.RedrawReticle(); };
  CKB_Croix.OnClick = [this] { display_.RedrawReticle(); };
  TNI_Orient.OnChange = [this] { display_.RedrawReticle(); };
  SCB_Orient.OnChange = [this] { SCB_OrientChange(); };
  BTN_Centrer_Reticule_Sur_Mire.OnClick = [this] { display_.CentreReticleOnZone(); };
  BTN_Centrer_Reticule_Sur_Ecran.OnClick = [this] { display_.CentreReticleOnScreen(); };

  CKB_MAP.OnClick = [this] { CKB_MAPClick(); };
  BTN_Reset_MAP.OnClick = [this] { BTN_Reset_MAPClick(); };
  RDB_Methode_FWHM.OnClick = [this] { RDB_MethodeClick(); };
  RDB_Methode_DCT.OnClick = [this] { RDB_MethodeClick(); };
  CKB_FWHM_Auto.OnClick = [this] { CKB_FWHM_AutoClick(); };
  // Called once so the threshold edit starts in step with the Auto box, which is checked, so the
  // threshold starts disabled.
  CKB_FWHM_AutoClick();
  CKB_GROS_FWHM.OnClick = [this] { CKB_GROS_FWHMClick(); };
  CKB_Son_MAP.SetHint("Son selon l'évolution de la mise au point");
  for (NumEdit* e : {&TNI_FWHM, &TNI_Meilleur_FWHM, &TNI_Pire_FWHM}) e->SetReadOnly(true);
  // The three focus lamps start grey.
  for (Panel* p : {&PNL_Rouge, &PNL_Orange, &PNL_Vert}) p->SetColor(Rgb(192, 192, 192));
}

void TFRM_Tool_Affichage::SCB_Taille_ZAffichChange() {
  TNI_Taille_ZAffich.SetValue(SCB_Taille_ZAffich.Position());
  const int camera = ImageCamera();
  // The page size is derived from the chosen width, the host's zone aspect, and the image camera's
  // frame height and binning. The height actually shown goes to the second size field.
  const ResultPageSize page =
      ZoneScrollPageSize(TNI_Taille_ZAffich.Value(), Host().ZoneAspect(),
                         Host().FrameHeight(camera), Host().Binning2x2(camera));
  // The order matters: the page is resized first, then the zones are recomputed and redrawn,
  // resources are refreshed, and only then is the frame run again with updateResult true. This
  // rebuilds the result page at its new size.
  Host().ResizeResultPage(page.width, page.height);
  TNI_Taille_ZAffichV.SetValue(page.shownHeight);
  display_.ComputeAndRedraw(camera);
  Host().RefreshResources();
  Host().ProcessFrame(true, camera);
  PNL_DivXCompatible.SetColor(XVidCompatible(page.width, page.height) ? Rgb(0, 255, 0) : kBlack);
}

void TFRM_Tool_Affichage::SCB_Taille_ZDetectChange() {
  const int size = SCB_Taille_ZDetect.Position();
  TNI_Taille_ZDetect.SetValue(size);
  Host().DetectionSizeChanged(size);
  // When tracking is on with correlation chosen, a new detection size means a new correlation
  // reference is taken before the frame is reprocessed.
  if (Host().TrackingOn() && Host().CorrelationSelected()) Host().NewCorrelationReference();
  Host().ProcessFrame(true, ImageCamera());
}

// Each role is held by exactly one camera: the two boxes of a role stay
// opposite (the second call finds nothing to change and stops).
void TFRM_Tool_Affichage::CKB_Src1_ImageClick() {
  CKB_Src2_Image.SetChecked(!CKB_Src1_Image.Checked());
  // Both roles are read back from the Src1 boxes after the toggle. For example, checking Src2
  // Image clears Src1 Image, so ImageCamera() returns 2.
  Host().RolesChanged(ImageCamera(), GuideCamera());
}

void TFRM_Tool_Affichage::CKB_Src2_ImageClick() {
  CKB_Src1_Image.SetChecked(!CKB_Src2_Image.Checked());
  Host().RolesChanged(ImageCamera(), GuideCamera());
}

void TFRM_Tool_Affichage::CKB_Src1_AutoguidageClick() {
  CKB_Src2_Autoguidage.SetChecked(!CKB_Src1_Autoguidage.Checked());
  Host().RolesChanged(ImageCamera(), GuideCamera());
}

void TFRM_Tool_Affichage::CKB_Src2_AutoguidageClick() {
  CKB_Src1_Autoguidage.SetChecked(!CKB_Src2_Autoguidage.Checked());
  Host().RolesChanged(ImageCamera(), GuideCamera());
}

void TFRM_Tool_Affichage::SCB_OrientChange() {
  TNI_Orient.SetValue(SCB_Orient.Position());
  // A manual orientation from the scroll bar is copied to the number field, and the sky chart is
  // redrawn with it.
  Host().RedrawSkyChart();
}

void TFRM_Tool_Affichage::FocusBestWorst() {
  // The two methods start best and worst at opposite ends: FWHM uses 99999 and 0, contrast
  // detection uses 0 and 99999.
  if (RDB_Methode_FWHM.Checked()) {
    Host().FocusAidReset(99999, 0);
  } else {
    Host().FocusAidReset(0, 99999);
  }
}

void TFRM_Tool_Affichage::CKB_MAPClick() {
  // Switching the focus aid on resets best and worst. It starts the host's FWHM path only for the
  // FWHM method, and it disables the selection box; switching off enables the box again.
  if (CKB_MAP.Checked()) {
    FocusBestWorst();
    if (RDB_Methode_FWHM.Checked()) Host().FocusAidFwhmStarted();
    Host().SetSelectionBoxEnabled(false);
  } else {
    Host().SetSelectionBoxEnabled(true);
  }
}

void TFRM_Tool_Affichage::BTN_Reset_MAPClick() {
  // Reset does nothing while the focus aid is off.
  if (CKB_MAP.Checked()) FocusBestWorst();
}

// Choosing a method only sets best and worst through FocusAidSetBestWorst. It does not go through
// FocusAidReset as Reset does.
void TFRM_Tool_Affichage::RDB_MethodeClick() {
  if (RDB_Methode_FWHM.Checked()) {
    Host().FocusAidSetBestWorst(99999, 0);
  } else {
    Host().FocusAidSetBestWorst(0, 99999);
  }
}

void TFRM_Tool_Affichage::CKB_FWHM_AutoClick() {
  // The manual threshold can be edited only while Auto is unchecked.
  SPED_Seuil_MAP.SetEnabled(!CKB_FWHM_Auto.Checked());
}

void TFRM_Tool_Affichage::CKB_GROS_FWHMClick() {
  Host().ShowLargeFocusWindow(CKB_GROS_FWHM.Checked());
}

void TFRM_Tool_Affichage::CameraStarted() {
  CKB_Reticule.SetEnabled(true);
  CKB_MAP.SetEnabled(true);
  display_.RedrawReticle();
}

void TFRM_Tool_Affichage::GuideCameraStopped() {
  CKB_Reticule.SetEnabled(false);
  // The focus aid is unchecked before being disabled, so it is off while no guide camera runs.
  CKB_MAP.SetChecked(false);
  CKB_MAP.SetEnabled(false);
}

}  // namespace orniva
