// The steps of an exposure series: the exposure timer (an exposure starts
// or is read out), the self-guiding timer, the countdown of the refresh
// tick and Lumistay's cut.
#include <algorithm>

#include "telescope/mount.h"
#include "telescope/tfrm_longuepose.h"

namespace orniva {

void TFRM_Longuepose::TMR_ExposureTimer() {
  if (interposed_) {
    StartExposure();
  } else {
    EndExposure();
  }
}

void TFRM_Longuepose::StartExposure() {
  const int64_t now = Loop().NowMs();
  // After a shift of the lock point the guiding brings the star to the new
  // point first: the exposure waits until a correction came and the mount
  // stands still again.
  if (shiftWait_) {
    if (mountWaitStart_ < 0) mountWaitStart_ = now;
    const bool settled = correctionSeen_ && mount_ && mount_->AxesIdle();
    if (!settled && now - mountWaitStart_ < kMountWaitMs) {
      exposure_->SetInterval(kPollMs);
      return;
    }
    if (!settled && Hooks.Message) Hooks.Message(MSG_Mount_Busy);
    shiftWait_ = false;
    mountWaitStart_ = -1;
  }
  exposure_->Stop();
  exposure_->SetInterval(ExposureInterval());
  interposed_ = false;
  exposure_->Start();
  if (!(selfGuided_ && alternate_) || guideOdd_) exposureStart_ = now;
  Write(ExposureStartLines(Read(), lines_, IntegratingFields()));
  amplifierReleased_ = false;
  ArmAmplifier(ExposureInterval() - avanceMs_, false);
}

void TFRM_Longuepose::EndExposure() {
  exposure_->Stop();
  frameReady_ = false;
  auto grab = [this](int slot) { return Hooks.GrabImageFrame && Hooks.GrabImageFrame(slot); };
  grab(0);
  // In alternate self-guiding the fields swap roles now: a guide exposure
  // under way on the other field ends here too, and its cycle restarts on
  // the new guide field, so that each field integrates exactly its half.
  const bool swap = selfGuided_ && alternate_;
  ExposureFields fields = IntegratingFields();
  if (swap && !guidePhase_) fields = ExposureFields::Both;
  Write(ExposureEndLines(Read(), lines_, fields));
  amplifierReleased_ = true;
  bool accepted = false;
  bool complete = true;  // a whole frame went to the pipeline
  if (selfGuided_ && alternate_) {
    if (guideOdd_) {
      grab(1);
      SaveField(1, "Video2.bmp");
      guideOdd_ = false;
      complete = false;
    } else {
      grab(0);
      SaveField(0, "Video1.bmp");
      guideOdd_ = true;
      MergeFields();
      elapsedMs_ = Loop().NowMs() - exposureStart_;
      accepted = Hooks.ProcessImageFrame && Hooks.ProcessImageFrame();
    }
  } else {
    grab(0);
    elapsedMs_ = Loop().NowMs() - exposureStart_;
    accepted = Hooks.ProcessImageFrame && Hooks.ProcessImageFrame();
  }
  frameReady_ = true;
  if (swap) RestartGuideCycle();
  if (accepted && (!Lumistay() || elapsedMs_ >= SPED_MinExp.Value())) {
    if (Hooks.FrameKept) Hooks.FrameKept();
  }
  exposure_->SetInterval(interposeMs_);
  interposed_ = true;
  exposure_->Start();
  PGB_Decompte.SetRange(0, std::max(1, exposureMs_ / 1000));
  if (Hooks.ShiftLockPoint && Hooks.ShiftLockPoint()) {
    shiftWait_ = true;
    correctionSeen_ = false;
  }
  if (Hooks.ExposureEnded) Hooks.ExposureEnded();
  if (!complete) return;
  // The exposure count: a counted series stops after its last exposure.
  const int count = SPED_Nb_Poses.Value();
  if (count <= 0) return;
  const int next = static_cast<int>(TNI_Posenum.Value()) + 1;
  if (next >= count + 1) {
    TNI_Posenum.SetValue(0);
    BTN_Arreter_PoseClick();
  } else {
    TNI_Posenum.SetValue(next);
  }
}

void TFRM_Longuepose::RestartGuideCycle() {
  if (guideRetry_) Loop().RemoveTimer(guideRetry_);
  guideRetry_ = 0;
  guidePhase_ = true;
  guide_->Stop();
  guide_->SetInterval(interposeMs_);
  guide_->Start();
}

void TFRM_Longuepose::SaveField(int slot, const char* name) {
  Image* image = Hooks.ImageSlot ? Hooks.ImageSlot(slot) : nullptr;
  if (!image || !Hooks.SaveWorkingFile) return;
  const std::string problem = Hooks.SaveWorkingFile(*image, name);
  if (!problem.empty() && Hooks.Message) Hooks.Message(problem);
}

void TFRM_Longuepose::MergeFields() {
  Image* into = Hooks.ImageSlot ? Hooks.ImageSlot(0) : nullptr;
  Image* from = Hooks.ImageSlot ? Hooks.ImageSlot(1) : nullptr;
  if (!into || !from || into->Width() != from->Width() || into->Height() != from->Height()) return;
  // Each field's rows are dark in the other's read-out: OR joins them.
  const size_t bytes = static_cast<size_t>(into->Width()) * 3;
  for (int y = 0; y < into->Height(); ++y) {
    uint8_t* a = into->ScanLine(y);
    const uint8_t* b = from->ScanLine(y);
    for (size_t i = 0; i < bytes; ++i) a[i] |= b[i];
  }
}

void TFRM_Longuepose::TMR_Exposure_GuideTimer() {
  if (guidePhase_) {
    GuideExposureStart();
  } else {
    guide_->Stop();
    guideWaitStart_ = Loop().NowMs();
    GuideReadOut();
  }
}

void TFRM_Longuepose::GuideExposureStart() {
  guide_->SetInterval(guideMs_);
  guidePhase_ = false;
  guideStart_ = Loop().NowMs();
  const ExposureLine& field = guideOdd_ ? lines_.odd : lines_.even;
  Write(EngageLine(EngageLine(Read(), field), lines_.amplifier));
  amplifierReleased_ = false;
  ArmAmplifier(guideMs_ - avanceMs_, true);
}

void TFRM_Longuepose::GuideReadOut() {
  // The image camera's read-out comes first; the guide frame waits for it
  // (and for the guide camera) through the event loop.
  if (!frameReady_ || !Hooks.GrabGuideFrame || !Hooks.GrabGuideFrame()) return RetryGuideReadOut();
  const ExposureLine& field = guideOdd_ ? lines_.odd : lines_.even;
  Write(ReleaseLine(ReleaseLine(Read(), field), lines_.amplifier));
  amplifierReleased_ = true;
  if (!Hooks.GrabGuideFrame()) {
    guidePhase_ = true;
    return StopWithMessage(MSG_No_Guide_Frame);
  }
  guideFrameMark_ = true;
  guide_->SetInterval(interposeMs_);
  guidePhase_ = true;
  guide_->Start();
  if (Hooks.ExposureEnded) Hooks.ExposureEnded();
}

void TFRM_Longuepose::RetryGuideReadOut() {
  if (Loop().NowMs() - guideWaitStart_ >= kGuideFrameWaitMs) {
    guidePhase_ = true;
    return StopWithMessage(MSG_No_Guide_Frame);
  }
  if (guideRetry_) Loop().RemoveTimer(guideRetry_);
  guideRetry_ = Loop().AddTimer(kPollMs, false, [this] {
    guideRetry_ = 0;
    GuideReadOut();
  });
}

void TFRM_Longuepose::CountdownStep() {
  const int64_t now = Loop().NowMs();
  const double remaining = (exposureMs_ - (now - exposureStart_)) * 0.001;
  TNI_Timer.SetValue(std::max(0.0, remaining));
  PGB_Decompte.SetPosition(static_cast<int>(std::max(0.0, remaining)));
  // The amplifier is powered "Avance (ms)" before the read-out (its own
  // timer does it on time; a late tick does it here).
  if (!interposed_ && remaining > -0.5 && remaining < avanceMs_ * 0.001) ReleaseAmplifier();
}

void TFRM_Longuepose::CutExposure() {
  if (interposed_ || cutTimer_ || !LongExposureActive()) return;
  // Run once the tracking pass that asked has returned.
  cutTimer_ = Loop().AddTimer(0, false, [this] {
    cutTimer_ = 0;
    if (!interposed_ && LongExposureActive()) EndExposure();
  });
}

}  // namespace orniva
