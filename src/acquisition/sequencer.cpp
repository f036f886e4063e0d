/*
 * Saves the current picture through FrameWriter, either as numbered still files (BMP, JPG, FITS)
 * or as frames of a single video file (AVI, SER). A save can come from the "Enregistrement Flash"
 * button, from TMR_Frequence, or from the host's per-frame saving, which SetPerFrame turns on.
 * Starting a sequence resets the counters and runs one save run, or, with "Toutes les", starts a
 * new run on each TMR_Repetition tick. A run ends through TMR_Duree or, for a limit in images,
 * through EndRunByCount. Every end path goes through Stop, which halts the timers, closes an open
 * video and gives the controls back. Pictures, disk checks, messages and settings come from Hooks,
 * with defaults used where a hook is unset.
 */
#include "acquisition/sequencer.h"

#include <sys/statvfs.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace orniva {

namespace {

namespace fs = std::filesystem;

// UnitMs turns these names into milliseconds. kUnits also offers "images", for frequencies and
// durations counted in saved frames rather than in time.
const std::vector<std::string> kTimeUnits = {"seconds", "minutes", "hours"};
const std::vector<std::string> kUnits = {"images", "seconds", "minutes", "hours"};

// Changes only the ASCII letters A to Z, so any other bytes, such as UTF-8 accented characters,
// pass through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

// The argument is a file prefix, so the check starts from its folder, or from the current
// directory when it has no folder part. It then climbs to the nearest folder that exists, so
// "/data/new/img" with "/data/new" not yet created measures "/data". Returns -1 when statvfs
// fails. The result counts the blocks free for ordinary users, times the fragment size.
int64_t FreeDiskBytes(const std::string& path) {
  std::error_code ec;
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = fs::current_path(ec);
  while (!dir.empty() && !fs::exists(dir, ec) && dir != dir.parent_path()) dir = dir.parent_path();
  struct statvfs st {};
  if (statvfs(dir.empty() ? "." : dir.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

ImageSequencer::ImageSequencer(Parent page)
    : LBL_Prefixe(page, "LBL_Prefixe", "Prefixe :"),
      EDT_Nom_Image(page, "EDT_Nom_Image"),
      BTN_Parcourir(page, "BTN_Parcourir", "Parcourir"),
      LBL_TypeFichier(page, "LBL_TypeFichier", "Type :"),
      CBX_TypeFichier(page, "CBX_TypeFichier", {"BMP", "JPG", "AVI", "SER", "FITS"}, 0),
      LBL_Compte_trames(page, "LBL_Compte_trames", "Comptage AVI (trames) :"),
      EDT_Compte_trames(page, "EDT_Compte_trames", "0"),
      LBL_NumEnCours(page, "LBL_NumEnCours", "N° en cours"),
      TNI_Num_Suffixe(page, "TNI_Num_Suffixe", 1, 0, 0, 10000000),
      CKB_Longueur_Fixe(page, "CKB_Longueur_Fixe", "Longueur Fixe :"),
      TNI_Longueur_Sequence(page, "TNI_Longueur_Sequence", 4, 0, 1, 5),
      CKB_Enreg_Params(page, "CKB_Enreg_Params", "Enregistrer parametres"),
      CKB_Un_seul_fichier(page, "CKB_Un_seul_fichier", "Un seul fichier (auto)"),
      CKB_Duree_Exposition(page, "CKB_Duree_Exposition", "Durée exposition"),
      GRB_Sequence(page, "GRB_Sequence", "Sequence"),
      GRB_Lancement(GRB_Sequence, "GRB_Lancement", "1"),
      RDB_Une_Fois(GRB_Lancement, "RDB_Une_Fois", "Une seule fois", true),
      RDB_Toutes_Les(GRB_Lancement, "RDB_Toutes_Les", "Toutes les"),
      SPED_Toutes_les(GRB_Lancement, "SPED_Toutes_les", 1, 1, 99999),
      CBX_Toutes_les(GRB_Lancement, "CBX_Toutes_les", kTimeUnits, 0),
      GRB_Frequence(GRB_Sequence, "GRB_Frequence", "2"),
      LBL_Enreg_Une_Image_Toutes_Les(GRB_Frequence, "LBL_Enreg_Une_Image_Toutes_Les",
                                     "Enregistrer une image toutes les"),
      SPED_Freq_Sauve(GRB_Frequence, "SPED_Freq_Sauve", 1, 1, 99999),
      CBX_Unite(GRB_Frequence, "CBX_Unite", kUnits, 0),
      GRB_Duree(GRB_Sequence, "GRB_Duree", "3"),
      RDB_Arret(GRB_Duree, "RDB_Arret", "Jusqu'à l'arrêt", true),
      RDB_Pendant(GRB_Duree, "RDB_Pendant", "Pendant"),
      SPED_Pendant(GRB_Duree, "SPED_Pendant", 1, 1, 99999),
      CBX_Pendant(GRB_Duree, "CBX_Pendant", kUnits, 0),
      BTN_Demarrer_Sauv(GRB_Sequence, "BTN_Demarrer_Sauv", "Demarrer"),
      BTN_Arreter_Sauv(GRB_Sequence, "BTN_Arreter_Sauv", "Arrêter"),
      BTN_Enregistrer_Image(page, "BTN_Enregistrer_Image", "Enregistrement Flash"),
      LBL_FreeDiskSpaceMb(page, "LBL_FreeDiskSpaceMb", "Espace Libre (Ko) :"),
      EDT_FreeDiskSpaceMb(page, "EDT_FreeDiskSpaceMb"),
      LBL_Taille_Enreg(page, "LBL_Taille_Enreg", "Taille totale enregistrement (Ko) :"),
      EDT_Taille_Enreg(page, "EDT_Taille_Enreg", "0"),
      LBL_Images_Perdues(page, "LBL_Images_Perdues", "Images perdues :"),
      EDT_Images_Perdues(page, "EDT_Images_Perdues", "0"),
      TMR_Frequence(page, "TMR_Frequence", 1000, false),
      TMR_Repetition(page, "TMR_Repetition", 1000, false),
      TMR_Duree(page, "TMR_Duree", 1000, false),
      window_(LBL_Prefixe.Owner()),
      writer_(std::make_unique<FrameWriter>()) {
  // These fields only display results, and the disabled controls match what SetIdleControls(true)
  // gives when neither "Toutes les" nor "Pendant" is selected.
  for (Edit* e : {&EDT_Compte_trames, &EDT_FreeDiskSpaceMb, &EDT_Taille_Enreg, &EDT_Images_Perdues})
    e->SetReadOnly(true);
  // The fixed-length field is enabled from the CKB_Longueur_Fixe click, and the single-file box
  // from CKB_Enreg_ParamsClick.
  TNI_Longueur_Sequence.SetEnabled(false);
  CKB_Un_seul_fichier.SetEnabled(false);
  SPED_Toutes_les.SetEnabled(false);
  CBX_Toutes_les.SetEnabled(false);
  SPED_Pendant.SetEnabled(false);
  CBX_Pendant.SetEnabled(false);
  BTN_Arreter_Sauv.SetEnabled(false);
  // The frame count is shown only for video types; CBX_TypeFichierChange switches it.
  LBL_Compte_trames.SetVisible(false);
  EDT_Compte_trames.SetVisible(false);
  BTN_Demarrer_Sauv.OnClick = [this] { BTN_Demarrer_SauvClick(); };
  BTN_Arreter_Sauv.OnClick = [this] { BTN_Arreter_SauvClick(); };
  BTN_Enregistrer_Image.OnClick = [this] { BTN_Enregistrer_ImageClick(); };
  BTN_Parcourir.OnClick = [this] { BTN_ParcourirClick(); };
  EDT_Nom_Image.OnExit = [this] { EDT_Nom_ImageExit(); };
  // A change to the prefix or to the number can name a file that already exists, so both run the
  // overwrite and disk-space check.
  EDT_Nom_Image.OnChange = [this] { CheckOverwrite(); };
  TNI_Num_Suffixe.OnChange = [this] { CheckOverwrite(); };
  CBX_TypeFichier.OnChange = [this] { CBX_TypeFichierChange(); };
  CKB_Longueur_Fixe.OnClick = [this] {
    TNI_Longueur_Sequence.SetEnabled(CKB_Longueur_Fixe.Checked());
  };
  CKB_Enreg_Params.OnClick = [this] { CKB_Enreg_ParamsClick(); };
  for (RadioButton* r : {&RDB_Une_Fois, &RDB_Toutes_Les, &RDB_Arret, &RDB_Pendant})
    r->OnClick = [this] { RDB_GroupClick(); };
  // Each frequency tick saves one image, just as the flash button does.
  TMR_Frequence.OnTimer = [this] { BTN_Enregistrer_ImageClick(); };
  TMR_Repetition.OnTimer = [this] { RepeatTick(); };
  TMR_Duree.OnTimer = [this] { DurationTick(); };
  // A write that failed on the writer's thread stops the sequence on the
  // loop's thread, once.
  EventLoop& loop = window_.App().Loop();
  // Only a weak pointer to alive_ travels with the posted task, so a task that runs after the
  // destructor has reset alive_ does nothing with this. The loop is captured by reference, so it
  // must outlive the writer's callback.
  writer_->OnError = [&loop, alive = std::weak_ptr<bool>(alive_), this](const std::string& e) {
    loop.Post([alive, this, e] {
      if (alive.lock()) WriterFailed(e);
    });
  };
}

ImageSequencer::~ImageSequencer() {
  // Reset first, so error tasks already posted to the loop see an expired pointer.
  alive_.reset();
  // An open video is closed while writer_ still exists, since CloseVideo calls into it.
  if (aviOpen_) CloseVideo();
  writer_.reset();
}

// Any text not listed is treated as BMP.
ImageSequencer::Kind ImageSequencer::Type() const {
  const std::string t = CBX_TypeFichier.Text();
  return t == "JPG"    ? Kind::Jpg
         : t == "AVI"  ? Kind::Avi
         : t == "SER"  ? Kind::Ser
         : t == "FITS" ? Kind::Fits
                       : Kind::Bmp;
}

const char* ImageSequencer::Extension(Kind k) {
  switch (k) {
    case Kind::Jpg:
      return ".jpg";
    case Kind::Avi:
      return ".avi";
    case Kind::Ser:
      return ".ser";
    case Kind::Fits:
      return ".fit";
    default:
      return ".bmp";
  }
}

void ImageSequencer::CloseVideo() {
  // Uses videoKind_, the kind the file was opened with, rather than the current type choice.
  if (videoKind_ == Kind::Ser)
    writer_->CloseSer();
  else
    writer_->CloseAvi();
  aviOpen_ = false;
}

int64_t ImageSequencer::UnitMs(const ComboBox& unit) {
  const std::string u = unit.Text();
  // Any text other than "hours" or "minutes", including "seconds" and "images", counts as 1000 ms.
  // For example, 2 "minutes" becomes 2 * 60000 = 120000 ms.
  return u == "hours" ? 3600000 : u == "minutes" ? 60000 : 1000;
}

// Example: prefix "m42_", n = 7 and a fixed length of 4 give "m42_0007". A number longer than the
// width is never cut. With the exposure box checked and 2500 ms, "-D2" is added, since the
// milliseconds are truncated to whole seconds.
std::string ImageSequencer::BaseName(int64_t n) const {
  std::string suffix = std::to_string(n);
  if (CKB_Longueur_Fixe.Checked()) {
    const size_t width = static_cast<size_t>(TNI_Longueur_Sequence.Value());
    if (suffix.size() < width) suffix.insert(0, width - suffix.size(), '0');
  }
  std::string base = EDT_Nom_Image.Text() + suffix;
  if (CKB_Duree_Exposition.Checked()) {
    const int64_t ms = Hooks.LastExposureMs ? Hooks.LastExposureMs() : 0;
    base += "-D" + std::to_string(ms / 1000);
  }
  return base;
}

void ImageSequencer::SetPerFrame(bool on) {
  perFrame_ = on;
  if (Hooks.PerFrameSaving) Hooks.PerFrameSaving(on);
}

// The repeat and duration inputs are enabled only while idle and while their radio button is
// selected; the Stop button follows the opposite state.
void ImageSequencer::SetIdleControls(bool idle) {
  for (Control* c : std::initializer_list<Control*>{&BTN_Demarrer_Sauv, &SPED_Freq_Sauve,
                                                    &CBX_Unite, &CBX_TypeFichier})
    c->SetEnabled(idle);
  SPED_Toutes_les.SetEnabled(idle && RDB_Toutes_Les.Checked());
  CBX_Toutes_les.SetEnabled(idle && RDB_Toutes_Les.Checked());
  SPED_Pendant.SetEnabled(idle && RDB_Pendant.Checked());
  CBX_Pendant.SetEnabled(idle && RDB_Pendant.Checked());
  BTN_Arreter_Sauv.SetEnabled(!idle);
}

void ImageSequencer::BTN_Demarrer_SauvClick() {
  // A second start while recording is ignored. The counters are cleared before the first save so
  // that it counts as frame 1.
  if (recording_) return;
  writer_->Reset();
  EDT_Images_Perdues.SetText("0");
  frameCount_ = aviFrames_ = savedCount_ = 0;
  recording_ = true;
  // In single-file mode, the .par file is named from the starting number and written empty before
  // any save, so WriteInfo can append each entry to it.
  if (CKB_Enreg_Params.Checked() && CKB_Un_seul_fichier.Checked()) {
    firstInfo_ = true;
    CKB_Un_seul_fichier.SetEnabled(false);
    infoFile_ = BaseName(static_cast<int64_t>(TNI_Num_Suffixe.Value())) + ".par";
    writer_->WriteText(infoFile_, "", false);
  }
  SetIdleControls(false);
  const bool once = RDB_Une_Fois.Checked();
  // For a run counted in images, a one-time run turns per-frame saving on now, and a repeating run
  // waits for RepeatTick. Otherwise TMR_Frequence gets the save period, for example 5 "seconds" =
  // 5000 ms, but it only starts now for a one-time run.
  if (CountsImages()) {
    SetPerFrame(once);
  } else {
    TMR_Frequence.SetInterval(static_cast<int>(SPED_Freq_Sauve.Value() * UnitMs(CBX_Unite)));
    TMR_Frequence.SetEnabled(once);
  }
  if (!once) {
    // RepeatTick is also called directly, so the first run begins at once instead of one repeat
    // period later.
    TMR_Repetition.SetInterval(static_cast<int>(SPED_Toutes_les.Value() * UnitMs(CBX_Toutes_les)));
    TMR_Repetition.Start();
    RepeatTick();
  } else {
    // The first image is saved at once. That save can already end the sequence, for example on low
    // disk, so the duration timer starts only if recording_ is still true. A limit in images is
    // left to EndRunByCount instead of a timer.
    BTN_Enregistrer_ImageClick();
    if (recording_ && RDB_Pendant.Checked() && CBX_Pendant.Text() != "images") {
      TMR_Duree.SetInterval(static_cast<int>(SPED_Pendant.Value() * UnitMs(CBX_Pendant)));
      TMR_Duree.Start();
    }
  }
}

void ImageSequencer::RepeatTick() {
  if (!recording_) return;
  // savedCount_ is cleared at each repeat, so an image limit applies to each run and not to the
  // whole sequence.
  savedCount_ = 0;
  if (CountsImages())
    SetPerFrame(true);
  else
    TMR_Frequence.Start();
  BTN_Enregistrer_ImageClick();
  if (recording_ && RDB_Pendant.Checked() && CBX_Pendant.Text() != "images") {
    TMR_Duree.SetInterval(static_cast<int>(SPED_Pendant.Value() * UnitMs(CBX_Pendant)));
    TMR_Duree.Start();
  }
}

void ImageSequencer::DurationTick() {
  TMR_Duree.Stop();
  // A one-time sequence ends completely, while a repeating one only pauses; TMR_Repetition keeps
  // running.
  if (RDB_Une_Fois.Checked()) return Stop("");
  // The run pauses until the next repeat tick.
  TMR_Frequence.Stop();
  SetPerFrame(false);
}

// A run limited to M images ends after its M-th image, whatever counts the
// rate; a sequence started once then ends.
void ImageSequencer::EndRunByCount() {
  // Example: with "Pendant 10 images", the 10th saved image clears the count. A repeating sequence
  // then stops its per-frame saving and frequency timer, and the next RepeatTick starts them
  // again.
  if (!RDB_Pendant.Checked() || CBX_Pendant.Text() != "images") return;
  if (savedCount_ < SPED_Pendant.Value()) return;
  savedCount_ = 0;
  if (RDB_Une_Fois.Checked()) return Stop("");
  SetPerFrame(false);
  TMR_Frequence.Stop();
}

bool ImageSequencer::LowDiskSpace() {
  // Free space is measured for the folder of the next file name.
  const std::string probe = BaseName(static_cast<int64_t>(TNI_Num_Suffixe.Value()));
  const int64_t free = Hooks.FreeBytes ? Hooks.FreeBytes(probe) : FreeDiskBytes(probe);
  // An unknown amount (-1) is treated as enough, and the shown value is left unchanged.
  if (free < 0) return false;
  const int64_t freeKb = free / 1024;
  EDT_FreeDiskSpaceMb.SetText(std::to_string(freeKb));
  const int64_t minMb = Hooks.MinFreeMb ? Hooks.MinFreeMb() : 150;
  // The default limit of 150 MB means stopping or warning at 150 * 1024 = 153600 Ko free or less.
  if (freeKb > minMb * 1024) return false;
  const std::string sound = Hooks.LowSpaceSound ? Hooks.LowSpaceSound() : "";
  if (!sound.empty() && Hooks.PlaySound) Hooks.PlaySound(sound);
  // Below the limit, the warning sound plays on every call, but the sequence stops, and true is
  // returned, only when the host asks for it.
  if (!(Hooks.StopOnLowSpace && Hooks.StopOnLowSpace())) return false;
  savedCount_ = 0;
  Stop(MSG_Disque_Plein + " (" + std::to_string(freeKb) + " Ko libres)");
  return true;
}

void ImageSequencer::BTN_Enregistrer_ImageClick() {
  const Image* picture = Hooks.Picture ? Hooks.Picture() : nullptr;
  // With no picture, nothing is counted.
  if (!picture) return;
  const Kind kind = Type();
  ++aviFrames_;
  ++savedCount_;
  if (LowDiskSpace()) return;
  const int quality = Hooks.JpegQuality ? Hooks.JpegQuality() : 80;
  const int64_t number = static_cast<int64_t>(TNI_Num_Suffixe.Value());
  // Still images each get their own numbered file, and the number advances only once the writer
  // has accepted the image.
  if (!IsVideo(kind)) {
    const std::string base = BaseName(number);
    const std::string path = base + Extension(kind);
    bool queued = false;
    if (kind == Kind::Fits) {
      FitsInfo info;
      FitsPlanes sums;
      if (Hooks.FitsContent) Hooks.FitsContent(info, &sums);
      queued = writer_->WriteFits(path, *picture, info, std::move(sums));
    } else {
      queued = writer_->WritePicture(path, *picture, quality);
    }
    if (!queued) {
      // Dropped: the writer is behind (or failed, which it reports).
      --savedCount_;
      EDT_Images_Perdues.SetText(std::to_string(writer_->Dropped()));
      return;
    }
    // The .par list entry uses the file name without its folder.
    if (CKB_Enreg_Params.Checked()) WriteInfo(base + ".par", fs::path(base).filename().string());
    TNI_Num_Suffixe.SetValue(static_cast<double>(number + 1));
    if (recording_) EndRunByCount();
    return;
  }
  EDT_Compte_trames.SetText(std::to_string(aviFrames_));
  // The first accepted frame opens a video named from the current number, and later frames go into
  // that same file until CloseVideo.
  if (!aviOpen_) {
    videoKind_ = kind;
    const std::string path = BaseName(number) + Extension(kind);
    if (kind == Kind::Ser) {
      FitsInfo info;
      if (Hooks.FitsContent) Hooks.FitsContent(info, nullptr);
      const bool colour = !IsGreyImage(*picture);
      // Bytes per SER frame, for example 640 * 480 * 3 = 921600 for colour; this is used for the
      // size estimate below.
      videoFrameBytes_ = int64_t{picture->Width()} * picture->Height() * (colour ? 3 : 1);
      writer_->OpenSer(path, picture->Width(), picture->Height(), colour, info.instrument,
                       Hooks.TelescopeName ? Hooks.TelescopeName() : std::string(),
                       Hooks.UtcOffsetMinutes ? Hooks.UtcOffsetMinutes() : 0);
    } else {
      // The frame period is the one frames are saved at, so the file plays
      // at the recorded speed.
      const double refresh = Hooks.RefreshMs ? Hooks.RefreshMs() : 200.0;
      // When counting images, saving every 2 frames at a 200 ms refresh gives a 400 ms period. In
      // every case the period is at least 1 ms.
      const double period = CountsImages()
                                ? SPED_Freq_Sauve.Value() * refresh
                                : static_cast<double>(SPED_Freq_Sauve.Value() * UnitMs(CBX_Unite));
      writer_->OpenAvi(path, picture->Width(), picture->Height(),
                       std::max(1, static_cast<int>(std::lround(period))));
    }
    aviOpen_ = true;
  }
  const bool added =
      videoKind_ == Kind::Ser
          ? writer_->AddSerFrame(*picture, Hooks.FrameTimeUtcMs ? Hooks.FrameTimeUtcMs() : 0)
          : writer_->AddAviFrame(*picture);
  // A dropped frame undoes both counters and shows the writer's drop count.
  if (!added) {
    --aviFrames_;
    --savedCount_;
    EDT_Images_Perdues.SetText(std::to_string(writer_->Dropped()));
    EDT_Compte_trames.SetText(std::to_string(aviFrames_));
    return;
  }
  if (CKB_Enreg_Params.Checked()) {
    // With a fixed length, each frame gets its own .par file named after the frame count.
    // Otherwise number stays the same for the whole video, so every entry goes to the same path.
    const int64_t n = CKB_Longueur_Fixe.Checked() ? aviFrames_ : number;
    WriteInfo(BaseName(n) + ".par", std::to_string(aviFrames_));
  }
  // This is an estimate: SER uses its header plus each frame with 8 extra bytes, and AVI uses 3
  // bytes per pixel plus 2560. For example, 10 AVI frames of 640 x 480 give (9216000 + 2560) /
  // 1024 = 9002 Ko.
  const int64_t sizeKb =
      videoKind_ == Kind::Ser
          ? (kSerHeaderBytes + aviFrames_ * (videoFrameBytes_ + 8)) / 1024
          : (static_cast<int64_t>(picture->Height()) * picture->Width() * aviFrames_ * 3 + 2560) /
                1024;
  EDT_Taille_Enreg.SetText(std::to_string(sizeKb));
  if (!recording_) {
    // "Enregistrement Flash" outside a sequence writes a one-frame file.
    CloseVideo();
    TNI_Num_Suffixe.SetValue(static_cast<double>(number + 1));
    return;
  }
  // A limit of 0, or an unset hook, means no size limit.
  const int64_t maxKb = Hooks.MaxAviKb ? Hooks.MaxAviKb() : 0;
  if (maxKb > 0 && sizeKb >= maxKb) {
    savedCount_ = 0;
    return Stop(MSG_Disque_Plein);
  }
  EndRunByCount();
}

void ImageSequencer::BTN_Arreter_SauvClick() {
  Stop("");
}

void ImageSequencer::Stop(const std::string& message) {
  // Stop can also be called when not recording; Ended is reported only if a sequence was running.
  const bool was = recording_;
  recording_ = false;
  TMR_Frequence.Stop();
  TMR_Repetition.Stop();
  TMR_Duree.Stop();
  SetPerFrame(false);
  SetIdleControls(true);
  if (aviOpen_) {
    CloseVideo();
    // After a video, the number moves on so the next file does not reuse its name.
    TNI_Num_Suffixe.SetValue(TNI_Num_Suffixe.Value() + 1);
  }
  infoFile_.clear();
  firstInfo_ = false;
  CKB_Un_seul_fichier.SetEnabled(CKB_Enreg_Params.Checked());
  if (!message.empty() && Hooks.Message) Hooks.Message(message);
  if (was && Hooks.Ended) Hooks.Ended();
}

void ImageSequencer::WriterFailed(const std::string& error) {
  aviOpen_ = false;  // the writer closed it with the frames written so far
  Stop("Sequenceur arrete : " + error);
}

std::string ImageSequencer::DateText() const {
  const int64_t ms = Hooks.LocalTimeMs ? Hooks.LocalTimeMs() : 0;
  const int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
  // Floor division keeps the time of day in the range 0 to 86399999 even for times before 1970.
  const int64_t inDay = ms - days * 86400000;
  // Civil date from days since 1970-01-01.
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2);
  char text[48];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d,%03d", static_cast<int>(d),
                static_cast<int>(m), static_cast<int>(y), static_cast<int>(inDay / 3600000),
                static_cast<int>(inDay / 60000 % 60), static_cast<int>(inDay / 1000 % 60),
                static_cast<int>(inDay % 1000));
  return text;
}

void ImageSequencer::WriteInfo(const std::string& path, const std::string& listName) {
  // A non-empty infoFile_ means single-file mode. In that mode, the date and image-info header is
  // written only before the first entry; otherwise every image gets its own file with the header.
  const bool single = !infoFile_.empty();
  std::string text;
  if (!single || firstInfo_) {
    text += "Date/heure                      : " + DateText() + "\r\n";
    if (Hooks.ImageInfo) text += Hooks.ImageInfo();
  }
  if (firstInfo_) {
    text +=
        "\r\nListe des images enregistrées\r\n=============================\r\nNom,Date/Heure \r\n";
    firstInfo_ = false;
  }
  if (single) {
    // Each entry line, a name or frame count followed by the date, is appended to the single file;
    // lines end in "\r\n".
    text += listName + "    " + DateText() + "\r\n";
    writer_->WriteText(infoFile_, std::move(text), true);
  } else {
    writer_->WriteText(path, std::move(text), false);
  }
}

void ImageSequencer::RestorePrefix(const std::string& prefix) {
  // restoring_ keeps CheckOverwrite quiet while the text is set, and updating prefixBefore_ means
  // the next exit from the field does not count as a change.
  restoring_ = true;
  EDT_Nom_Image.SetText(prefix);
  prefixBefore_ = prefix;
  restoring_ = false;
}

void ImageSequencer::CheckOverwrite() {
  // An empty prefix is not checked; otherwise a warning appears when the next file name already
  // exists, and the free-space display is refreshed.
  if (restoring_ || EDT_Nom_Image.Text().empty()) return;
  const std::string ext = Extension(Type());
  std::error_code ec;
  if (fs::exists(BaseName(static_cast<int64_t>(TNI_Num_Suffixe.Value())) + ext, ec))
    window_.App().Dlg().MessageBox(
        MSG_Ecrasement1 + "\n" + MSG_Ecrasement2 + "\n" + MSG_Ecrasement3, "Sequenceur",
        MessageKind::Warning, MessageButtons::Ok);
  LowDiskSpace();
}

// The prefix loses an extension typed with it; a folder that does not exist
// is created on request.
void ImageSequencer::EDT_Nom_ImageExit() {
  std::string prefix = EDT_Nom_Image.Text();
  const std::string lower = Lower(prefix);
  size_t cut = std::string::npos;
  // The text is cut at the earliest listed extension, ignoring case, wherever it appears:
  // "Lune.BMP" becomes "Lune".
  for (const char* e : {".bmp", ".avi", ".jpg", ".ser", ".fit"}) cut = std::min(cut, lower.find(e));
  if (cut != std::string::npos) prefix.erase(cut);
  const bool changed = prefix != prefixBefore_;
  prefixBefore_ = prefix;
  if (prefix != EDT_Nom_Image.Text()) EDT_Nom_Image.SetText(prefix);
  const fs::path dir = fs::path(prefix).parent_path();
  std::error_code ec;
  // The folder offer is made only when the prefix changed since the last exit, so leaving the
  // field again does not ask a second time.
  if (!changed || dir.empty() || fs::exists(dir, ec)) return;
  if (window_.App().Dlg().MessageBox(MSG_Creer_Repertoire + "\n" + dir.string(), "Sequenceur",
                                     MessageKind::Confirmation,
                                     MessageButtons::YesNoCancel) != MessageResult::Yes)
    return;
  if (!fs::create_directories(dir, ec) && Hooks.Message)
    Hooks.Message("Impossible de creer le repertoire " + dir.string() + " (" + ec.message() + ")");
}

void ImageSequencer::BTN_ParcourirClick() {
  // The dialog opens in the prefix's folder, or in the host's bitmap folder when the prefix is
  // empty. The chosen path then goes through the same cleanup as leaving the field.
  std::string dir = fs::path(EDT_Nom_Image.Text()).parent_path().string();
  if (EDT_Nom_Image.Text().empty() && Hooks.BitmapDirectory) dir = Hooks.BitmapDirectory();
  const auto chosen = window_.App().Dlg().SaveFile(
      "Prefixe",
      "Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|AVI (*.avi)|*.avi|SER (*.ser)|*.ser|"
      "FITS (*.fit)|*.fit;*.fits",
      dir, "");
  if (!chosen) return;
  EDT_Nom_Image.SetText(*chosen);
  EDT_Nom_ImageExit();
}

void ImageSequencer::CBX_TypeFichierChange() {
  const Kind kind = Type();
  // The flash button is enabled only for BMP and FITS.
  BTN_Enregistrer_Image.SetEnabled(kind == Kind::Bmp || kind == Kind::Fits);
  LBL_Compte_trames.SetVisible(IsVideo(kind));
  EDT_Compte_trames.SetVisible(IsVideo(kind));
  CheckOverwrite();
}

void ImageSequencer::RDB_GroupClick() {
  // While recording, radio changes do not re-enable controls; the inputs follow the selection once
  // the sequence is idle again.
  if (recording_) return;
  SetIdleControls(true);
}

void ImageSequencer::CKB_Enreg_ParamsClick() {
  // Single-file mode is offered only when parameters are saved and no sequence is running.
  CKB_Un_seul_fichier.SetEnabled(CKB_Enreg_Params.Checked() && !recording_);
}

}  // namespace orniva
