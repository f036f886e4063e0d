/*
 * Makes image files and AVI or SER videos the image camera's source, and saves the page on
 * display. The constructor adds the Ouvrir and Enregistrer menu items and tool buttons and wires
 * them to Open and Save. Open asks for files; OpenFileSources then stops the camera, the player
 * and the integration, sorts the list and calls StartFileSource. StartFileSource opens a video,
 * decodes the first frame through DecodeCurrent, sizes the camera to it and starts the player and
 * the refresh timer. Later frames come through LoadImage at the player's position_, and every hook
 * left empty is skipped.
 */
#include "acquisition/file_commands.h"

#include <filesystem>

namespace orniva {

FileCommands::FileCommands(TFRM_Alv& alv, CameraCommands& cameras)
    : MNU_Ouvrir(alv.MNU_Fichier, "MNU_Ouvrir", "Ouvrir"),
      MNU_Ouvrir_Image(MNU_Ouvrir, "MNU_Ouvrir_Image", "Image"),
      MNU_Ouvrir_Dark(MNU_Ouvrir, "MNU_Ouvrir_Dark", "Dark"),
      MNU_Ouvrir_Flat(MNU_Ouvrir, "MNU_Ouvrir_Flat", "Flat"),
      MNU_Enregistrer(alv.MNU_Fichier, "MNU_Enregistrer", "Enregistrer"),
      PNL_Outils_Fichier(alv, "PNL_Outils_Fichier"),
      SPDB_Ouvrir(PNL_Outils_Fichier, "SPDB_Ouvrir"),
      SPDB_Enregistrer(PNL_Outils_Fichier, "SPDB_Enregistrer"),
      alv_(alv),
      cameras_(cameras) {
  PNL_Outils_Fichier.SetToolBar(1, 0);
  SPDB_Ouvrir.SetHint("Ouvrir");
  SPDB_Enregistrer.SetHint("Enregistrer l'image");
  MNU_Ouvrir_Image.OnClick = [this] { Open(kLoadImage); };
  SPDB_Ouvrir.OnClick = [this] { Open(kLoadImage); };
  MNU_Ouvrir_Dark.OnClick = [this] { Open(kLoadDark); };
  MNU_Ouvrir_Flat.OnClick = [this] { Open(kLoadFlat); };
  MNU_Enregistrer.OnClick = [this] { Save(); };
  SPDB_Enregistrer.OnClick = [this] { Save(); };
}

void FileCommands::Message(const std::string& text) {
  if (alv_.ShowMessageLine) alv_.ShowMessageLine(false, text);
}

void FileCommands::Open(int loadKind) {
  // The titles are indexed by loadKind, so it must be kLoadImage, kLoadDark or kLoadFlat. Only
  // image dialogs start in the remembered folder; dark and flat dialogs get an empty one.
  static const char* titles[] = {"Ouvrir une image", "Ouvrir un dark", "Ouvrir un flat"};
  const std::optional<std::vector<std::string>> names = alv_.App().Dlg().OpenFiles(
      titles[loadKind], kOpenPictureFilter, loadKind == kLoadImage ? lastDirectory_ : "");
  // A cancelled dialog and an empty selection are treated alike: a waiting script is told and
  // nothing else changes.
  if (!names || names->empty()) {
    if (Hooks.OnOpenCancelled) Hooks.OnOpenCancelled();
    return;
  }
  const std::string& first = names->front();
  if (loadKind != kLoadImage && Hooks.ShowDarkFlatName) Hooks.ShowDarkFlatName(loadKind, first);
  if (loadKind == kLoadImage) {
    // Only image openings update the folder remembered for the next image dialog.
    lastDirectory_ = std::filesystem::path(first).parent_path().string();
  }
  OpenFileSources(loadKind, *names);
  if (Hooks.OnFileOpened) Hooks.OnFileOpened();
}

void FileCommands::OpenFileSource(int loadKind, const std::string& name) {
  OpenFileSources(loadKind, {name});
}

void FileCommands::OpenFileSources(int loadKind, const std::vector<std::string>& names) {
  // Reads names.front(), so names must hold at least one file; the kind comes from the first name
  // alone, with the previous kind passed along.
  fileKind_ = FileKindOf(names.front(), fileKind_);
  const int camera = alv_.ImageCamera();
  // The player, the integration and a connected camera are stopped before the list is replaced, so
  // nothing reads the old source while the new one starts.
  if (cameras_.Hooks.StopPlayer) cameras_.Hooks.StopPlayer();
  if (Hooks.StopIntegration) Hooks.StopIntegration();
  if (cameras_.Source(camera).Connected()) cameras_.Stop(camera);
  alv_.State.fileMode = true;
  files_ = SortedFileList(names);
  position_ = 0;
  loadKind_ = loadKind;
  StartFileSource();
}

int FileCommands::FrameCount() const {
  if (fileKind_ == kFileKindAvi) return avi_.FrameCount();
  if (fileKind_ == kFileKindSer) return ser_.FrameCount();
  return static_cast<int>(files_.size());
}

bool FileCommands::DecodeCurrent() {
  if (fileKind_ == kFileKindAvi || fileKind_ == kFileKindSer) {
    // For videos position_ is a frame index; for image files it indexes the sorted list and is
    // checked against its bounds below.
    if (Hooks.ShowPlayerFile) Hooks.ShowPlayerFile("Frame " + std::to_string(position_));
    const bool read = fileKind_ == kFileKindAvi ? avi_.ReadFrame(position_, decoded_)
                                                : ser_.ReadFrame(position_, decoded_);
    if (!read) {
      Message(fileKind_ == kFileKindAvi ? avi_.Error() : ser_.Error());
      return false;
    }
    return alv_.StoreFrame(alv_.ImageCamera(), decoded_);
  }
  if (position_ < 0 || position_ >= static_cast<int>(files_.size())) return false;
  const std::string& name = files_[position_];
  if (Hooks.ShowPlayerFile) Hooks.ShowPlayerFile(name);
  const ImageFileResult r = LoadImageFile(name, decoded_);
  if (!r.Ok()) {
    Message(ImageFileMessage(name, r));
    return false;
  }
  // Raw colour mode and the frame-size limit apply as to a camera frame.
  return alv_.StoreFrame(alv_.ImageCamera(), decoded_);
}

void FileCommands::StartFileSource() {
  const int camera = alv_.ImageCamera();
  if (fileKind_ == kFileKindAvi || fileKind_ == kFileKindSer) {
    // Any video still open is closed before the first file of the list is opened as the new one.
    CloseAvi();
    const bool opened =
        fileKind_ == kFileKindAvi ? avi_.Open(files_.front()) : ser_.Open(files_.front());
    if (!opened) {
      Message(fileKind_ == kFileKindAvi ? avi_.Error() : ser_.Error());
      // If the video cannot be opened, the player still starts, with zero frames.
      if (Hooks.StartPlayer) Hooks.StartPlayer(0);
      return;
    }
  }
  if (!DecodeCurrent()) {
    if (Hooks.StartPlayer) Hooks.StartPlayer(0);
    return;
  }
  const Image& slot = alv_.Slot(camera, 0);
  // The camera format is taken from the frame just stored in slot 0 and declared as 24 bits.
  alv_.SetCameraFormat(camera, slot.Width(), slot.Height(), 24, false, true);
  alv_.Camera(camera).streaming = 0;
  if (Hooks.StartPlayer) Hooks.StartPlayer(FrameCount());
  if (Hooks.SetIntegrationMode) Hooks.SetIntegrationMode(loadKind_);
  alv_.State.processing = true;
  alv_.MNU_Operations.SetEnabled(true);
  alv_.ResizeResultPage();
  alv_.ProcessFrame(true, camera);
  // A dark or flat is composed only after the first frame has gone through ProcessFrame.
  if (loadKind_ != kLoadImage && Hooks.ComposeDarkOrFlat) Hooks.ComposeDarkOrFlat(loadKind_);
  // The refresh timer now drives the player.
  (camera == 1 ? alv_.Timer_Cam1 : alv_.Timer_Cam2).Start();
}

bool FileCommands::LoadImage() {
  if (!DecodeCurrent()) return false;
  // Returns true whenever decoding succeeds; whether the pipeline accepted the frame goes only to
  // the sequencer hook.
  const bool accepted = alv_.ProcessFrame(true, alv_.ImageCamera());
  alv_.SequencerHook(accepted);
  return true;
}

void FileCommands::Save() {
  std::optional<std::string> name =
      alv_.App().Dlg().SaveFile("Enregistrer", kSavePictureFilter, lastDirectory_, "");
  if (!name) return;
  const std::string path = WithDefaultExtension(*name);
  const int page = alv_.PGC_Main.ActivePageIndex();
  // Page 0 saves Image1, page 1 saves Image2, and any other page saves Image3.
  const Picture& picture = page == 0 ? alv_.Image1 : page == 1 ? alv_.Image2 : alv_.Image3;
  const int quality = Hooks.JpegQuality ? Hooks.JpegQuality() : 80;
  const ImageFileResult r = SavePageImage(path, picture.Bitmap(), quality);
  if (!r.Ok()) Message(ImageFileMessage(path, r));
}

}  // namespace orniva
