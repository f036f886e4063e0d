/*
 * Connects the image sequencer to the rest of the program through callbacks stored in its
 * SequencerHooks. It also builds the two kinds of content the sequencer writes besides the
 * picture: the text block of an info file and the FITS header and planes. ConnectSequencer
 * installs lambdas that read the controls of the main window, image tools, display, tracking and
 * preference pages whenever the sequencer calls them, so values are read at call time.
 * ImageInfoText and FitsContentOf run inside those hooks with the same SequencerWindows. Other
 * hooks point the other way: the main window asks the sequencer for its save interval and flash
 * saving, and a script can stop a recording.
 */
#include "program/sequencer_wiring.h"

#include "core/number_format.h"

namespace orniva {

namespace {

// Each info line is the label, whose padding lines up the colons, then the value and a CRLF line
// end.
std::string Line(const char* label, const std::string& value) {
  return std::string(label) + value + "\r\n";
}

// Formats with FormatGeneral at a precision of 15.
std::string Number(double v) {
  return FormatGeneral(v, 15);
}

// Matches the (O/N) in the labels: true gives O, false gives N.
std::string YesNo(bool b) {
  return b ? "O" : "N";
}

}  // namespace

// Builds the block from live control values, with blank lines between groups. When CKB_Integration
// is off, integration-only fields show N/A and the single-frame defaults are used instead: 1
// image, no loop, black-and-white N and all three colours O.
std::string ImageInfoText(const SequencerWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Images& t = w.tools;
  TFRM_Tool_Suivi& s = w.suivi;
  // The video resolution comes from whichever camera currently feeds the image, and the image size
  // from the result page bitmap, so the two can differ.
  const CameraState& cam = alv.Camera(alv.ImageCamera());
  const Image& page = alv.Image3.Bitmap();
  const bool integ = t.CKB_Integration.Checked();
  const std::string na = "N/A";
  std::string out;
  out += Line("Resolution video                : ",
              std::to_string(cam.width) + " x " + std::to_string(cam.height) + " pixels");
  out += Line("Dimensions de l'image          : ",
              std::to_string(page.Width()) + " x " + std::to_string(page.Height()) + " pixels");
  // The position is the top-left corner of the frame zone on the page.
  out += Line("Position (X,Y) de l'image       : ",
              "(" + std::to_string(alv.Zones.frameZone.left) + "," +
                  std::to_string(alv.Zones.frameZone.top) + ")");
  // The count is the text of EDT_NBCaps as it stands, not a parsed number.
  out += Line("Nombre d'images indiv.         : ", integ ? t.EDT_NBCaps.Text() : "1");
  // The loop count appears only when integration is on and the loop option is chosen; otherwise
  // the value is N.
  out += Line(
      "Mode Boucle                     : ",
      integ && t.RDB_Boucle.Checked() ? std::to_string(t.SPED_Nb_Bitmap.Value()) + " images" : "N");
  // This line is always N/A here.
  out += Line("Durée (poses longues uniquement): ", na);
  out += "\r\n";
  out += Line("Intensité Minimale              : ", integ ? Number(t.TNI_Min.Value()) : na);
  out += Line("Intensité Maximale              : ", integ ? Number(t.TNI_Max.Value()) : na);
  out += Line("Seuil Bas                       : ", integ ? Number(t.TNI_Seuil_Min.Value()) : na);
  out += Line("Seuil Haut                      : ", integ ? Number(t.TNI_Seuil_Max.Value()) : na);
  // Shows TNI_MaxDark's value and DarkPower, separated by a slash.
  out += Line("Dark appliqué (Nb Img)          : ",
              integ ? Number(t.TNI_MaxDark.Value()) + " / " + std::to_string(t.DarkPower()) : na);
  out +=
      Line("Flat appliqué   (O/N)           : ", integ ? YesNo(t.CKB_Active_Flat.Checked()) : na);
  out += "\r\n";
  out += Line("Noir et Blanc   (O/N)           : ", integ ? YesNo(t.RDB_NB.Checked()) : "N");
  out += Line("Rouge           (O/N)           : ", integ ? YesNo(t.CKB_Red.Checked()) : "O");
  out += Line("Vert            (O/N)           : ", integ ? YesNo(t.CKB_Green.Checked()) : "O");
  out += Line("Bleu            (O/N)           : ", integ ? YesNo(t.CKB_Blue.Checked()) : "O");
  out += "\r\n";
  // spot is true only for the three spot-based options (Colimacon, Somax, Somax2) while tracking
  // is on.
  const bool tracking = s.CKB_Suivi.Checked();
  const bool spot =
      tracking && (s.RDB_Colimacon.Checked() || s.RDB_Somax.Checked() || s.RDB_Somax2.Checked());
  // The order decides the method. Tracking off gives Aucun. Colimacon wins over the other buttons,
  // then Derive. Anything else, including either Somax button, is reported as Somme Axes.
  const std::string method = !tracking                   ? "Aucun"
                             : s.RDB_Colimacon.Checked() ? "Pixel Brillant"
                             : s.RDB_Derive.Checked()    ? "Derive"
                                                         : "Somme Axes";
  out += Line("Type de suivi                   : ", method);
  out += Line("Taille zone de detect°          : ",
              spot ? std::to_string(s.SCB_Taille_ZDetect.Position()) + " pixels" : na);
  // Shows the checkbox for spot methods and N/A for drift tracking. It shows N otherwise,
  // including when tracking is off.
  out += Line("Inversion video/suivi           : ", spot ? YesNo(s.CKB_Inversion_Video.Checked())
                                                    : tracking && s.RDB_Derive.Checked() ? na
                                                                                         : "N");
  out += "\r\n";
  // The qualities kept when the last accepted frame passed selection.
  const ImageSelection& sel = t.Selection;
  // The quality values and the threshold are shown only while selection is on.
  const bool selecting = sel.CKB_Selection.Checked();
  const KeptQualities& kept = sel.Kept();
  out += Line("Qualité de l'image              : ", selecting ? Number(kept.current) : na);
  out += Line("Meilleure image                 : ", selecting ? Number(kept.best) : na);
  out += Line("Plus mauvaise image             : ", selecting ? Number(kept.worst) : na);
  out += Line("Seuil de selection              : ",
              selecting ? Number(sel.TNI_Seuil_Selection.Value()) : na);
  return out;
}

// Without sums, or with empty sums, the header describes one frame: its UTC time and one frame
// period as its exposure. Otherwise it describes the composite: frame count, start time, and
// frames × frame period. For example, 40 frames at a 250 ms period give 10 s.
void FitsContentOf(const SequencerWindows& w, FitsInfo& info, FitsPlanes* sums) {
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Images& t = w.tools;
  const int camera = alv.ImageCamera();
  info.instrument = w.cameras.DriverName(camera);
  info.focalLengthMm = w.pref.Optique.TNI_Focale_Reelle.Value();
  // A frame's exposure is the image camera's frame period.
  const double frameSeconds = w.display.Rafraichissement.Value(camera) / 1000.0;
  // The sums are copied before the emptiness check, so an empty composite leaves sums holding
  // empty values.
  if (sums) *sums = t.CompositeSums();
  if (!sums || sums->values.empty()) {
    info.dateObsUtcMs = alv.State.frameUtcMs;
    info.exposureSeconds = frameSeconds;
    return;
  }
  const int frames = t.CompositeFrames();
  info.frames = frames;
  info.dateObsUtcMs = t.CompositeStartUtcMs();
  info.exposureSeconds = frames * frameSeconds;
  // st.count[1] is reported as the dark frame count. Dark info is recorded only when the target is
  // not buffer 1, DarkPower is positive and buffer 1 holds frames. Flat info is recorded only when
  // the target is not buffer 2 and the flat is active.
  const int target = t.TargetBuffer();
  const ComposeState& st = t.Images.state;
  if (target != 1 && t.DarkPower() > 0 && st.count[1] > 0) {
    // An empty dark file name is written as the placeholder (dark integre); the flat below does
    // the same.
    info.darkFile = t.EDT_Fichier_Dark.Text().empty() ? std::string("(dark integre)")
                                                      : t.EDT_Fichier_Dark.Text();
    info.darkFrames = st.count[1];
  }
  if (target != 2 && t.CKB_Active_Flat.Checked()) {
    info.flatFile = t.EDT_Fichier_Flat.Text().empty() ? std::string("(flat integre)")
                                                      : t.EDT_Fichier_Flat.Text();
  }
}

// Installs one lambda per hook. The lambdas hold references to windows and controls, so every
// window must outlive the sequencer's use of its hooks. ImageInfo and FitsContent copy w, which
// holds only references and a sound getter.
void ConnectSequencer(const SequencerWindows& w) {
  TFRM_Alv& alv = w.alv;
  ImageSequencer& seq = w.tools.Sequenceur;
  SequencerHooks& h = seq.Hooks;
  TFRM_Pref& pref = w.pref;
  PrefDiskPage& disk = pref.EspaceDisque;
  // Returns null until the main window's images are created, so before that the sequencer has no
  // page to save.
  h.Picture = [&alv]() -> const Image* {
    return alv.ImagesCreated() ? &alv.Image3.Bitmap() : nullptr;
  };
  h.JpegQuality = [&q = w.tools.SPED_Qualite_Jpeg] { return q.Value(); };
  h.RefreshMs = [&alv, &r = w.display.Rafraichissement] { return r.Value(alv.ImageCamera()); };
  h.ImageInfo = [w] { return ImageInfoText(w); };
  h.Message = [&m = w.message](const std::string& text) { m.ShowMessageLine(false, text); };
  // The sound getter is copied into the lambda and called on each play, so the player is fetched
  // at play time.
  h.PlaySound = [sound = w.sound](const std::string& file) { sound().PlayFile(file); };
  h.MinFreeMb = [&disk] { return disk.SPED_MinFreeDiskSpace.Value(); };
  h.StopOnLowSpace = [&disk] { return disk.CKB_Arreter_Sauvegarde.Checked(); };
  h.LowSpaceSound = [&disk] {
    // An empty string means no sound is played.
    return disk.CKB_Jouer_un_Son.Checked() ? disk.EDT_Son_a_jouer.Text() : std::string();
  };
  h.MaxAviKb = [&disk] { return disk.MaxAviKb(); };
  h.BitmapDirectory = [&e = pref.Repertoires.EDT_Repertoire_Bitmaps] { return e.Text(); };
  h.FreeBytes = FreeDiskBytes;
  // Starting or stopping per-frame saving sets the main window's running flag and resets its flash
  // count to zero.
  h.PerFrameSaving = [&alv](bool on) {
    alv.State.sequencerRunning = on;
    alv.State.flashCount = 0;
  };
  ScriptInterpreter& script = w.script.Interpreter();
  // The end of a sequence completes the script's WaitSequence wait, so a script paused on it
  // continues.
  h.Ended = [&script] { script.CompleteWait(script.Waits().WaitSequence); };
  h.LocalTimeMs = [&loop = alv.App().Loop()] {
    // Local time is the loop's wall clock plus the offset converted to ms; an offset of 120
    // minutes adds 7200000 ms.
    return loop.WallClockMs() + loop.UtcOffsetMinutes() * 60000LL;
  };
  h.FrameTimeUtcMs = [&alv] { return alv.State.frameUtcMs; };
  h.UtcOffsetMinutes = [&loop = alv.App().Loop()] { return loop.UtcOffsetMinutes(); };
  h.FitsContent = [w](FitsInfo& info, FitsPlanes* sums) { FitsContentOf(w, info, sums); };
  // Empty when no telescope is named; otherwise the name, the focal length and "mm", separated by
  // spaces.
  h.TelescopeName = [&o = pref.Optique] {
    return o.CBX_Optique.Text().empty()
               ? std::string()
               : o.CBX_Optique.Text() + " " + FormatGeneral(o.TNI_Focale_Reelle.Value(), 15) +
                     " mm";
  };
  // These hooks point the other way: the main window asks the sequencer how often to save and
  // tells it to save a flash image.
  alv.Inputs.SaveEvery = [&seq] { return seq.PerFrameEvery(); };
  alv.Hooks.SaveFlashImage = [&seq] { seq.BTN_Enregistrer_ImageClick(); };
  // A stopped script stops the sequencer only if a recording is in progress.
  w.script.OnStopSequencer = [&seq] {
    if (seq.Recording()) seq.BTN_Arreter_SauvClick();
  };
}

}  // namespace orniva
