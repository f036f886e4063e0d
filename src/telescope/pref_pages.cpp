/*
 * Builds the remaining preference pages: directories, disk space, network, language, optics,
 * camera, focus, selection, overlay (Mire), long exposure and night colours. Each constructor
 * creates its controls on its tab sheet and wires the few that react. Check boxes enable the edits
 * they govern, and edits call the page's optional callbacks (OpticsChanged, CameraChanged,
 * ComputePixelSize), each tested before the call so it may stay unset. The camera page turns its
 * raw-mode radio buttons into a number, and the night colours page maps its swatches to and from a
 * ColourScheme by their index in NightColourElements.
 */
#include "telescope/pref_pages.h"

#include <iterator>
#include "telescope/mount_kernels.h"

namespace orniva {
namespace {

// The largest pixel size (µm) the settings file can keep (× 1000 in a
// 32-bit integer).
constexpr double kMaxPixelSize = 2147483;

}  // namespace

PrefDirectoriesPage::PrefDirectoriesPage(PageControl& pages)
    : TBS_Repertoires(pages, "TBS_Repertoires", "Repertoires"),
      LBL_BitmapDir(TBS_Repertoires, "LBL_BitmapDir", "Images :"),
      EDT_Repertoire_Bitmaps(TBS_Repertoires, "EDT_Repertoire_Bitmaps"),
      LBL_IconDir(TBS_Repertoires, "LBL_IconDir", "Icones :"),
      EDT_Repertoire_Icones(TBS_Repertoires, "EDT_Repertoire_Icones"),
      LBL_ScriptDir(TBS_Repertoires, "LBL_ScriptDir", "Scripts :"),
      EDT_Repertoire_Scripts(TBS_Repertoires, "EDT_Repertoire_Scripts"),
      LBL_SoundDir(TBS_Repertoires, "LBL_SoundDir", "Sons :"),
      EDT_Repertoire_Sons(TBS_Repertoires, "EDT_Repertoire_Sons"),
      LBL_FilterDir(TBS_Repertoires, "LBL_FilterDir", "Filtres :"),
      EDT_Repertoire_Filtres(TBS_Repertoires, "EDT_Repertoire_Filtres"),
      LBL_WinDriver(TBS_Repertoires, "LBL_WinDriver", "Pilote d'entrées/sorties :"),
      EDT_Repertoire_drivers(TBS_Repertoires, "EDT_Repertoire_drivers", "\\drivers") {
  // The drivers directory is shown with "\\drivers" as its text and cannot be edited on this page.
  EDT_Repertoire_drivers.SetReadOnly(true);
}

// The minimum free space starts at 150 MB within 0 to 1000000, and the AVI size limit starts at 0
// KB within 0 to 2000000000.
PrefDiskPage::PrefDiskPage(PageControl& pages)
    : TBS_Espace_Disque(pages, "TBS_Espace_Disque", "Espace disque"),
      GRB_DiskSpaceAlert(TBS_Espace_Disque, "GRB_DiskSpaceAlert", "Alerte espace disque"),
      LBL_MinFreeDiskSpace(GRB_DiskSpaceAlert, "LBL_MinFreeDiskSpace",
                           "Espace libre minimum (Mo) :"),
      SPED_MinFreeDiskSpace(GRB_DiskSpaceAlert, "SPED_MinFreeDiskSpace", 150, 0, 1000000),
      CKB_Arreter_Sauvegarde(GRB_DiskSpaceAlert, "CKB_Arreter_Sauvegarde", "Arrêter la sauvegarde"),
      CKB_Jouer_un_Son(GRB_DiskSpaceAlert, "CKB_Jouer_un_Son", "Jouer un fichier son"),
      EDT_Son_a_jouer(GRB_DiskSpaceAlert, "EDT_Son_a_jouer"),
      GRB_Fichiers_AVI(TBS_Espace_Disque, "GRB_Fichiers_AVI", "Fichiers AVI"),
      CKB_TailleMaxAVI(GRB_Fichiers_AVI, "CKB_TailleMaxAVI", "Limiter la taille des fichiers AVI"),
      LBL_TailleMaxAVI(GRB_Fichiers_AVI, "LBL_TailleMaxAVI", "Taille maximale AVI (Ko) :"),
      SPED_Taille_Max_AVI(GRB_Fichiers_AVI, "SPED_Taille_Max_AVI", 0, 0, 2000000000) {
  // Each click sets the AVI size edit's enabled state to the box's new Checked() value, so the two
  // stay in step through clicks.
  CKB_TailleMaxAVI.OnClick = [this] { SPED_Taille_Max_AVI.SetEnabled(CKB_TailleMaxAVI.Checked()); };
  // The edit starts disabled, and only a click on the box, through the handler above, enables it.
  SPED_Taille_Max_AVI.SetEnabled(false);
}

// The three mode buttons share the group "Mode", with Monoposte checked at start; the port edit
// spans 0 to 65535, the range of a TCP port number.
PrefNetworkPage::PrefNetworkPage(PageControl& pages)
    : TBS_Network(pages, "TBS_Network", "Réseau/DDE"),
      GRB_Mode(TBS_Network, "GRB_Mode", "Mode"),
      RDB_Monoposte(GRB_Mode, "RDB_Monoposte", "Monoposte", true, "Mode"),
      RDB_Client(GRB_Mode, "RDB_Client", "Client", false, "Mode"),
      RDB_Serveur(GRB_Mode, "RDB_Serveur", "Serveur", false, "Mode"),
      EDT_Adresse_Serveur(TBS_Network, "EDT_Adresse_Serveur", "127.0.0.1"),
      TNI_Port(TBS_Network, "TNI_Port", 5000, 0, 0, 65535) {}

PrefLanguagePage::PrefLanguagePage(PageControl& pages)
    : TBS_Langue(pages, "TBS_Langue", "Langue"), CBX_Langue(TBS_Langue, "CBX_Langue") {}

// The factor edits start at 2.0 for the Barlow and 0.63 for the reducer, each with two decimals,
// and the primary focal length starts at 2000 within 1 to 99999.
PrefOpticsPage::PrefOpticsPage(PageControl& pages)
    : TBS_Optique(pages, "TBS_Optique", "Optique"),
      CBX_Optique(TBS_Optique, "CBX_Optique", {"Defaut"}, 0, true),
      BTN_Nouveau_Optique(TBS_Optique, "BTN_Nouveau_Optique", "Ajouter"),
      BTN_Sup_Optique(TBS_Optique, "BTN_Sup_Optique", "Suppr."),
      BTN_Enregistrer_Optique(TBS_Optique, "BTN_Enregistrer_Optique", "Enregistrer"),
      LBL_Focale(TBS_Optique, "LBL_Focale", "Focale primaire (mm) :"),
      TNI_Focale(TBS_Optique, "TNI_Focale", 2000, 0, 1, 99999),
      CKB_Barlow(TBS_Optique, "CKB_Barlow", "Barlow :"),
      TNI_Barlow(TBS_Optique, "TNI_Barlow", 2.0, 2, 1, 10),
      CKB_Reducteur(TBS_Optique, "CKB_Reducteur", "Reducteur :"),
      TNI_Reducteur(TBS_Optique, "TNI_Reducteur", 0.63, 2, 0.01, 1),
      LBL_Focale_Reelle(TBS_Optique, "LBL_Focale_Reelle", "Focale totale (mm) :"),
      TNI_Focale_Reelle(TBS_Optique, "TNI_Focale_Reelle", 2000, 0) {
  // The factor edits start disabled, matching boxes that have not been clicked yet.
  TNI_Barlow.SetEnabled(false);
  TNI_Reducteur.SetEnabled(false);
  // This page never writes the total focal length; it is only displayed.
  TNI_Focale_Reelle.SetReadOnly(true);
  // Wrapping OpticsChanged lets every handler skip the call when no callback is set. The lambda
  // captures this, so the handlers copied from it call whatever OpticsChanged holds at the time of
  // the event.
  auto changed = [this] {
    if (OpticsChanged) OpticsChanged();
  };
  // The enabled state is updated before the notification, so a listener reading the page sees the
  // edit already enabled or disabled.
  CKB_Barlow.OnClick = [this, changed] {
    TNI_Barlow.SetEnabled(CKB_Barlow.Checked());
    changed();
  };
  CKB_Reducteur.OnClick = [this, changed] {
    TNI_Reducteur.SetEnabled(CKB_Reducteur.Checked());
    changed();
  };
  // The three factor edits notify on every value change, while the boxes notify through their
  // clicks. Toggling the Barlow without touching its factor therefore still reaches the listener.
  for (NumEdit* e : {&TNI_Focale, &TNI_Barlow, &TNI_Reducteur}) e->OnChange = changed;
}

// The pixel size edits go up to kMaxPixelSize because the size is kept × 1000 in a 32-bit integer.
// For example, 5.6 µm is kept as 5600, and 2147483 × 1000 = 2147483000 stays under 2147483647,
// while 2147484 would not. The resolution edits span 20 to 2048 pixels.
PrefCameraPage::PrefCameraPage(PageControl& pages)
    : TBS_Camera(pages, "TBS_Camera", "Camera"),
      CBX_Camera(TBS_Camera, "CBX_Camera", {"Defaut"}, 0, true),
      BTN_Nouveau_Camera(TBS_Camera, "BTN_Nouveau_Camera", "Ajouter"),
      BTN_Sup_Camera(TBS_Camera, "BTN_Sup_Camera", "Suppr."),
      BTN_Enregistrer_Camera(TBS_Camera, "BTN_Enregistrer_Camera", "Enregistrer"),
      LBL_TaillePixel(TBS_Camera, "LBL_TaillePixel", "Taille d'un pixel (Lxl) : "),
      TNI_Larg_Pix(TBS_Camera, "TNI_Larg_Pix", 5.6, 2, 0, kMaxPixelSize),
      TNI_Haut_Pix(TBS_Camera, "TNI_Haut_Pix", 5.6, 2, 0, kMaxPixelSize),
      LBL_Determine_resolution(TBS_Camera, "LBL_Determine_resolution",
                               "Determinée à la resolution de :"),
      LBL_Largeur_Pix(TBS_Camera, "LBL_Largeur_Pix", "Largeur (pixels) :"),
      TNI_NbPix_X(TBS_Camera, "TNI_NbPix_X", 640, 0, 20, 2048),
      LBL_Hauteur_Pix(TBS_Camera, "LBL_Hauteur_Pix", "Hauteur (pixels) :"),
      TNI_NbPix_Y(TBS_Camera, "TNI_NbPix_Y", 480, 0, 20, 2048),
      BTN_Calculer_TaillePix(TBS_Camera, "BTN_Calculer_TaillePix", "Calculer automatiquement"),
      CKB_VestaMod(TBS_Camera, "CKB_VestaMod", "Camera modifiée Vorta"),
      CKB_Raw(TBS_Camera, "CKB_Raw", "Mode RAW Couleur"),
      GRB_RawMode(TBS_Camera, "GRB_RawMode"),
      RDB_RAWMode_1(GRB_RawMode, "RDB_RAWMode_1", "Mode 1 (GR)", true),
      RDB_RAWMode_2(GRB_RawMode, "RDB_RAWMode_2", "Mode 2 (RG)"),
      RDB_RAWMode_3(GRB_RawMode, "RDB_RAWMode_3", "Mode 3 (BG)"),
      RDB_RAWMode_4(GRB_RawMode, "RDB_RAWMode_4", "Mode 4 (GB)") {
  // All four size edits report through CameraChanged, tested on each change so an unset callback
  // is skipped.
  for (NumEdit* e : {&TNI_Larg_Pix, &TNI_Haut_Pix, &TNI_NbPix_X, &TNI_NbPix_Y}) {
    e->OnChange = [this] {
      if (CameraChanged) CameraChanged();
    };
  }
  // The button only forwards to ComputePixelSize; this page holds no computation of the size.
  BTN_Calculer_TaillePix.OnClick = [this] {
    if (ComputePixelSize) ComputePixelSize();
  };
}

// Returns 1 to 4 for the first checked button in the order GR, RG, BG, GB, or 0 when none is
// checked. For example, with RDB_RAWMode_3 checked, the loop stops at i = 2 and returns 3.
int PrefCameraPage::RawPattern() const {
  const RadioButton* patterns[] = {&RDB_RAWMode_1, &RDB_RAWMode_2, &RDB_RAWMode_3, &RDB_RAWMode_4};
  for (int i = 0; i < 4; ++i) {
    if (patterns[i]->Checked()) return i + 1;
  }
  return 0;
}

// The number of measurements starts at 10 within 2 to 50, and both track bars are built with the
// same three values.
PrefFocusPage::PrefFocusPage(PageControl& pages)
    : TBS_MAP(pages, "TBS_MAP", "Mise au point"),
      LBL_Nb_Mesures(TBS_MAP, "LBL_Nb_Mesures", "Moyenne sur "),
      SPED_Nb_Mesures(TBS_MAP, "SPED_Nb_Mesures", 10, 2, 50),
      LBL_Mesures(TBS_MAP, "LBL_Mesures", "mesures"),
      LBL_Sensibilite_MAP(TBS_MAP, "LBL_Sensibilite_MAP", "Sensibilité a la variation"),
      TRKB_Sensibilite_MAP(TBS_MAP, "TRKB_Sensibilite_MAP", 900, 1000, 990),
      LBL_Precision_MAP(TBS_MAP, "LBL_Precision_MAP", "Precision Finale"),
      TRKB_Precision_MAP(TBS_MAP, "TRKB_Precision_MAP", 900, 1000, 990),
      CKB_Debug(TBS_MAP, "CKB_Debug", "Debug actif") {}

PrefSelectionPage::PrefSelectionPage(PageControl& pages)
    : TBS_Selection(pages, "TBS_Selection", "Selection"),
      LBL_Finesse_Selection(TBS_Selection, "LBL_Finesse_Selection",
                            "Taux de compression JPEG (finesse de selection)"),
      TRKB_Finesse_Selection(TBS_Selection, "TRKB_Finesse_Selection", 1, 100, 70) {}

// Square aspect and cross centre are checked at start, one in each group.
PrefMirePage::PrefMirePage(PageControl& pages)
    : TBS_Mire(pages, "TBS_Mire", "Mire"),
      LBL_Informations_Mire(TBS_Mire, "LBL_Informations_Mire", "Informations"),
      CKB_Intensite_Max(TBS_Mire, "CKB_Intensite_Max", "Intensité Maximale"),
      CKB_Intensite_Min(TBS_Mire, "CKB_Intensite_Min", "Intensité Minimale"),
      CKB_FWHM(TBS_Mire, "CKB_FWHM", "FWHM"),
      CKB_IPS(TBS_Mire, "CKB_IPS", "IPS"),
      GRB_Aspect_Mire(TBS_Mire, "GRB_Aspect_Mire", "Aspect"),
      RDB_Carre(GRB_Aspect_Mire, "RDB_Carre", "Carré", true),
      RDB_Cercle(GRB_Aspect_Mire, "RDB_Cercle", "Cercle"),
      GRB_Centre_Mire(TBS_Mire, "GRB_Centre_Mire", "Centre"),
      RDB_Croix(GRB_Centre_Mire, "RDB_Croix", "Croix", true),
      RDB_Point(GRB_Centre_Mire, "RDB_Point", "Point"),
      CKB_DateHeure(TBS_Mire, "CKB_DateHeure", "Date/Heure") {
  // The intensity boxes are kept in the settings but not shown.
  CKB_Intensite_Max.SetVisible(false);
  CKB_Intensite_Min.SetVisible(false);
}

// The four bit edits span 2 to 9 and start at 2, 3, 4 and 5 for odd lines, even lines, amplifier
// and long-exposure mode. Each active value is 0 or 1. The delay between exposures spans 1 ms to
// 43200000 ms, which is 12 hours.
PrefLongExposurePage::PrefLongExposurePage(PageControl& pages)
    : TBS_Poselongue(pages, "TBS_Poselongue", "Pose longue"),
      LBL_Port(TBS_Poselongue, "LBL_Port", "Port de contrôle :"),
      CBX_Vesta_Port(TBS_Poselongue, "CBX_Vesta_Port", ParallelPortItems(), 0),
      LBL_Interpose(TBS_Poselongue, "LBL_Interpose", "Temps entre les poses (ms) :"),
      SPED_Vesta_Interpose(TBS_Poselongue, "SPED_Vesta_Interpose", 150, 1, 43200000),
      LBL_Active(TBS_Poselongue, "LBL_Active", "Valeur active"),
      LBL_Oddlines(TBS_Poselongue, "LBL_Oddlines", "Lignes impaires:"),
      TNI_Bit_Active_Odd(TBS_Poselongue, "TNI_Bit_Active_Odd", 2, 0, 2, 9),
      TNI_Vesta_ActiveValue_Odd(TBS_Poselongue, "TNI_Vesta_ActiveValue_Odd", 1, 0, 0, 1),
      LBL_EvenLines(TBS_Poselongue, "LBL_EvenLines", "Lignes paires:"),
      TNI_Bit_Active_Even(TBS_Poselongue, "TNI_Bit_Active_Even", 3, 0, 2, 9),
      TNI_Vesta_ActiveValue_Even(TBS_Poselongue, "TNI_Vesta_ActiveValue_Even", 1, 0, 0, 1),
      LBL_Amp(TBS_Poselongue, "LBL_Amp", "Amplificateur:"),
      TNI_Bit_Amp_Active(TBS_Poselongue, "TNI_Bit_Amp_Active", 4, 0, 2, 9),
      TNI_Amp_ActiveValue(TBS_Poselongue, "TNI_Amp_ActiveValue", 1, 0, 0, 1),
      LBL_Avance(TBS_Poselongue, "LBL_Avance", "Avance (ms)"),
      SPED_Avance(TBS_Poselongue, "SPED_Avance", 200, 0, 2000),
      LBL_LongExpMode(TBS_Poselongue, "LBL_LongExpMode", "Mode longue pose"),
      TNI_Bit_Longexp_Active(TBS_Poselongue, "TNI_Bit_Longexp_Active", 5, 0, 2, 9),
      TNI_Longexp_ActiveValue(TBS_Poselongue, "TNI_Longexp_ActiveValue", 1, 0, 0, 1),
      LBL_GuideUsing(TBS_Poselongue, "LBL_GuideUsing", "Self-Guidage sur lignes"),
      CBX_Ligne_guidage(TBS_Poselongue, "CBX_Ligne_guidage",
                        {"Alterner", "Lignes impaires", "Lignes paires"}, 0),
      CKB_LongueposePermanent(TBS_Poselongue, "CKB_LongueposePermanent", "Permanent"),
      BTN_Start_Pose(TBS_Poselongue, "BTN_Start_Pose", "Start pose"),
      BTN_TestWrite(TBS_Poselongue, "BTN_TestWrite", "Test écriture"),
      BTN_Stop_Pose(TBS_Poselongue, "BTN_Stop_Pose", "Stop pose") {}
namespace {

// The swatches' labels, in the order of NightColourElements.
constexpr const char* kNightLabels[][2] = {
    {"LBL_Color_Scrollbar", "Barre de defilement"},
    {"LBL_Color_Background", "Bureau"},
    {"LBL_Active_window_title", "Titre de fenetre active"},
    {"LBL_Inactive_window_title", "Titre de fenetre inactive"},
    {"LBL_Window_menu", "Menu"},
    {"LBL_Window", "Fenetre"},
    {"LBL_window_frame", "Cadre de fenetre"},
    {"LBL_Window_menu_text", "Texte de menu"},
    {"LBL_Window_text", "Texte de fenetre"},
    {"LBL_Window_title_text", "Texte de titre"},
    {"LBL_Active_window_border", "Bordure active"},
    {"LBL_Inactive_window_border", "Bordure inactive"},
    {"LBL_App_workspace", "Espace de travail"},
    {"LBL_Highlight", "Selection"},
    {"LBL_Highlight_text", "Texte selectionne"},
    {"LBL_Button_face", "Face des boutons"},
    {"LBL_Button_shadow", "Ombre des boutons"},
    {"LBL_Gray_text", "Texte grise"},
    {"LBL_Inactive_title_text", "Texte de titre inactif"},
    {"LBL_Button_highlight", "Eclairage des boutons"},
    {"LBL_Button_dark_shadow", "Ombre foncee des boutons"},
    {"LBL_Button_light", "Clair des boutons"},
    {"LBL_Tooltip_text", "Texte des bulles"},
    {"LBL_Tooltip_background", "Fond des bulles"},
    {"LBL_Button_Alt_face", "Face alternative des boutons"},
    {"LBL_Hottracking_color", "Element survole"},
    {"LBL_Gradient_active_title", "Degrade du titre actif"},
    {"LBL_Gradient_Inactive_title", "Degrade du titre inactif"},
};

}  // namespace

// The night scheme list starts with no items and no selection (index -1).
PrefNightColoursPage::PrefNightColoursPage(PageControl& pages)
    : TBS_NiteColors(pages, "TBS_NiteColors", "Couleurs de nuit"),
      CBX_Couleur_Nuit(TBS_NiteColors, "CBX_Couleur_Nuit", {}, -1, true),
      BTN_Nouveau_Couleur_Nuit(TBS_NiteColors, "BTN_Nouveau_Couleur_Nuit", "Ajouter"),
      BTN_Sup_Couleur_Nuit(TBS_NiteColors, "BTN_Sup_Couleur_Nuit", "Suppr."),
      BTN_Enregistrer_Couleur_Nuit(TBS_NiteColors, "BTN_Enregistrer_Couleur_Nuit", "Enregistrer"),
      LBL_Button_Text(TBS_NiteColors, "LBL_Button_Text", "Texte des boutons") {
  // The loop below indexes this table with the element count, so NightColourElements must list at
  // most 28 elements, in the table's order. The assert only pins the table's own size.
  static_assert(std::size(kNightLabels) == 28);
  const std::vector<NightColourElement>& elements = NightColourElements();
  // Labels and swatches are pushed in pairs, so index i in both refers to elements[i], which
  // Scheme and ShowScheme depend on.
  for (size_t i = 0; i < elements.size(); ++i) {
    labels.push_back(
        std::make_unique<Label>(TBS_NiteColors, kNightLabels[i][0], kNightLabels[i][1]));
    swatches.push_back(std::make_unique<Panel>(TBS_NiteColors, elements[i].name));
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    // defaultValue keeps red in its low byte, green in the next and blue in bits 16 to 23. For
    // example, 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF.
    const int v = elements[i].defaultValue;
    swatches[i]->SetColor(Rgb(static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                              static_cast<uint8_t>((v >> 16) & 0xFF)));
  }
}

ColourScheme PrefNightColoursPage::Scheme() const {
  // Starting from the default scheme keeps the elements that have no swatch at their default
  // values; each swatch then overwrites its own element.
  ColourScheme scheme = DefaultNightScheme();
  const std::vector<NightColourElement>& elements = NightColourElements();
  for (size_t i = 0; i < elements.size(); ++i) scheme[elements[i].element] = swatches[i]->Color();
  return scheme;
}

// This is the inverse of Scheme: only the elements that have swatches are shown, and the rest of
// the scheme is ignored.
void PrefNightColoursPage::ShowScheme(const ColourScheme& scheme) {
  const std::vector<NightColourElement>& elements = NightColourElements();
  for (size_t i = 0; i < elements.size(); ++i) swatches[i]->SetColor(scheme[elements[i].element]);
}

}  // namespace orniva
