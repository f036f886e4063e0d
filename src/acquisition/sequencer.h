#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "acquisition/frame_writer.h"
#include "core/image.h"
#include "ui/controls.h"

namespace orniva {

// What the sequencer asks of the rest of the program; empty hooks read as
// the defaults noted.
struct SequencerHooks {
  std::function<const Image*()> Picture;    // the result page's bitmap (none: nothing saved)
  std::function<int()> JpegQuality;         // 80
  std::function<double()> RefreshMs;        // the image camera's refresh period, 200
  std::function<int64_t()> LastExposureMs;  // the last long exposure, 0
  std::function<std::string()> ImageInfo;   // the header lines of an info file
  std::function<void(const std::string&)> Message;  // a status line
  std::function<void(const std::string&)> PlaySound;
  // The disk preferences: minimum free space (MB), whether to stop below
  // it, the sound to play there (empty: none), the AVI size limit (KB, 0:
  // none), the pictures' folder.
  std::function<int()> MinFreeMb;
  std::function<bool()> StopOnLowSpace;
  std::function<std::string()> LowSpaceSound;
  std::function<int64_t()> MaxAviKb;
  std::function<std::string()> BitmapDirectory;
  // Free space in bytes of the file system holding path (statvfs); -1 when
  // unknown.
  std::function<int64_t(const std::string& path)> FreeBytes;
  // Per-frame saving switched on or off (the frame hook counts from 0).
  std::function<void(bool on)> PerFrameSaving;
  // The sequence ended: stopped by the operator, a script, its own end or
  // a failure (a script waiting for it goes on).
  std::function<void()> Ended;
  // Wall-clock time for the info files: local milliseconds since 1970.
  std::function<int64_t()> LocalTimeMs;
  // When the frame on the result page arrived (ms since 1970, UTC) and the
  // local zone's offset from UTC: the time stamps of SER frames.
  std::function<int64_t()> FrameTimeUtcMs;
  std::function<int()> UtcOffsetMinutes;
  // What a FITS file of the result page holds: its header, and, when sums
  // is given, the integration's 16-bit sums if there are any (otherwise the
  // page is written in 8 bits). The header's camera also names the camera
  // of SER files.
  std::function<void(FitsInfo& info, FitsPlanes* sums)> FitsContent;
  std::function<std::string()> TelescopeName;
};

// Free space in bytes of the file system that holds path (or the nearest
// folder of it that exists); -1 when unknown.
int64_t FreeDiskBytes(const std::string& path);

// The "Sequenceur" page of the image tool window: saves the result page
// once ("Enregistrement Flash") or as a sequence of numbered BMP, JPEG or
// FITS files or the frames of one AVI or SER video (the SER frames stamped
// with the time they arrived), started once or every X, saving every N
// frames or every N units of time, for M images or units or until stopped,
// with an optional parameters file. Files are written by a writer thread.
class ImageSequencer {
 public:
  explicit ImageSequencer(Parent page);
  ~ImageSequencer();

  Label LBL_Prefixe;
  Edit EDT_Nom_Image;
  Button BTN_Parcourir;
  Label LBL_TypeFichier;
  ComboBox CBX_TypeFichier;
  Label LBL_Compte_trames;
  Edit EDT_Compte_trames;
  Label LBL_NumEnCours;
  NumEdit TNI_Num_Suffixe;
  CheckBox CKB_Longueur_Fixe;
  NumEdit TNI_Longueur_Sequence;
  CheckBox CKB_Enreg_Params;
  CheckBox CKB_Un_seul_fichier;
  CheckBox CKB_Duree_Exposition;
  // The sequence: its three numbered groups and its start and stop.
  GroupBox GRB_Sequence;
  GroupBox GRB_Lancement;
  RadioButton RDB_Une_Fois;
  RadioButton RDB_Toutes_Les;
  SpinEdit SPED_Toutes_les;
  ComboBox CBX_Toutes_les;
  GroupBox GRB_Frequence;
  Label LBL_Enreg_Une_Image_Toutes_Les;
  SpinEdit SPED_Freq_Sauve;
  ComboBox CBX_Unite;
  GroupBox GRB_Duree;
  RadioButton RDB_Arret;
  RadioButton RDB_Pendant;
  SpinEdit SPED_Pendant;
  ComboBox CBX_Pendant;
  Button BTN_Demarrer_Sauv;
  Button BTN_Arreter_Sauv;
  Button BTN_Enregistrer_Image;
  Label LBL_FreeDiskSpaceMb;
  Edit EDT_FreeDiskSpaceMb;
  Label LBL_Taille_Enreg;
  Edit EDT_Taille_Enreg;
  Label LBL_Images_Perdues;
  Edit EDT_Images_Perdues;
  Timer TMR_Frequence;   // group 2 with a time unit
  Timer TMR_Repetition;  // group 1 "Toutes les"
  Timer TMR_Duree;       // group 3 with a time unit

  SequencerHooks Hooks;

  // Message texts (replaced by the language file).
  std::string MSG_Ecrasement1 = "Attention !!!";
  std::string MSG_Ecrasement2 = "La sequence que vous allez enregistrer existe déjà !";
  std::string MSG_Ecrasement3 = "Elle sera ecrasée si vous continuez !";
  std::string MSG_Disque_Plein = "Espace disque critique, capture arrêtée";
  std::string MSG_Creer_Repertoire = "Le répertoire n'existe pas, voulez vous le créer ?";

  bool Recording() const { return recording_; }
  // Frames between two saves while per-frame saving is on; 0 when it is off.
  int PerFrameEvery() const { return perFrame_ ? SPED_Freq_Sauve.Value() : 0; }
  // The base name (prefix and suffix, no extension) of number n.
  std::string BaseName(int64_t n) const;
  // The prefix as the settings file gives it: no overwrite warning.
  void RestorePrefix(const std::string& prefix);
  // Waits until the writer has written everything queued.
  void Flush() { writer_->Flush(); }
  const FrameWriter& Writer() const { return *writer_; }

  // Handlers.
  void BTN_Demarrer_SauvClick();
  void BTN_Arreter_SauvClick();
  void BTN_Enregistrer_ImageClick();
  void BTN_ParcourirClick();
  void EDT_Nom_ImageExit();
  void CBX_TypeFichierChange();
  void RDB_GroupClick();
  void CKB_Enreg_ParamsClick();

 private:
  enum class Kind { Bmp, Jpg, Avi, Ser, Fits };
  static bool IsVideo(Kind k) { return k == Kind::Avi || k == Kind::Ser; }
  static const char* Extension(Kind k);
  void CloseVideo();
  Kind Type() const;
  static int64_t UnitMs(const ComboBox& unit);
  bool CountsImages() const { return CBX_Unite.Text() == "images"; }
  void SetPerFrame(bool on);
  void RepeatTick();
  void DurationTick();
  void Stop(const std::string& message);
  void EndRunByCount();
  bool LowDiskSpace();
  void WriteInfo(const std::string& path, const std::string& listName);
  std::string DateText() const;
  void CheckOverwrite();
  void WriterFailed(const std::string& error);
  void SetIdleControls(bool idle);

  Window& window_;
  std::unique_ptr<FrameWriter> writer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool recording_ = false;
  bool perFrame_ = false;
  bool aviOpen_ = false;  // the AVI or SER video of the sequence
  Kind videoKind_ = Kind::Avi;
  int64_t videoFrameBytes_ = 0;
  bool firstInfo_ = false;
  std::string infoFile_;
  int64_t frameCount_ = 0, aviFrames_ = 0, savedCount_ = 0;
  std::string prefixBefore_;
  bool restoring_ = false;
};

}  // namespace orniva
