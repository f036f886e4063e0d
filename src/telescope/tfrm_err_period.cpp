/*
 * A window that draws the mount's periodic error as it is measured. The constructor makes the four
 * read-outs read-only, wires the buttons and draws an empty chart. AddPoint appends a (seconds,
 * arcseconds) pair and redraws, and the reset button empties the series and redraws. DrawChart
 * repaints the whole bitmap from series_ each time, scaling both axes to the largest values held.
 * The file name and its "..." button are usable only while "Fichier sortant" is ticked.
 */
#include "telescope/tfrm_err_period.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/canvas.h"

namespace orniva {

TFRM_ErrPeriod::TFRM_ErrPeriod(Application& app)
    : Window(app, "TFRM_ErrPeriod", "Erreur Periodique") {
  EDT_Senserreur.SetReadOnly(true);
  EDT_AngleTraineeEO.SetReadOnly(true);
  TNI_Duree_Pose.SetReadOnly(true);
  TNI_Erreur_Vitesse.SetReadOnly(true);
  BTN_Reinit_Graphe.OnClick = [this] { BTN_Reinit_GrapheClick(); };
  CKB_Fichier_EP.OnClick = [this] { CKB_Fichier_EPClick(); };
  BTN_Fichier_EP.OnClick = [this] { BTN_Fichier_EPClick(); };
  // Run once so the file controls start out matching the box's initial state.
  CKB_Fichier_EPClick();
  // A changed title or axis title repaints the bitmap, because the texts are drawn into it.
  CHRT_Erreur_Periodique.OnTextsChanged = [this] { DrawChart(); };
  DrawChart();
}

void TFRM_ErrPeriod::AddPoint(double seconds, double arcsec) {
  series_.emplace_back(seconds, arcsec);
  DrawChart();
}

void TFRM_ErrPeriod::BTN_Reinit_GrapheClick() {
  series_.clear();
  DrawChart();
}

void TFRM_ErrPeriod::CKB_Fichier_EPClick() {
  EDT_Nom_FichierPE.SetEnabled(CKB_Fichier_EP.Checked());
  BTN_Fichier_EP.SetEnabled(CKB_Fichier_EP.Checked());
}

void TFRM_ErrPeriod::BTN_Fichier_EPClick() {
  std::optional<std::string> name =
      App().Dlg().SaveFile("Erreur Periodique", "text|*.txt", "", EDT_Nom_FichierPE.Text());
  // A cancelled dialog leaves the name as it was.
  if (!name) return;
  // The default extension.
  const size_t slash = name->find_last_of('/');
  if (name->find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos)
    *name += ".txt";
  EDT_Nom_FichierPE.SetText(*name);
}

void TFRM_ErrPeriod::DrawChart() {
  Image& image = CHRT_Erreur_Periodique.Bitmap();
  const int w = image.Width(), h = image.Height();
  Canvas canvas(image);
  canvas.brush.color = kWhite;
  canvas.FillRect({0, 0, w, h});
  // The title centred on the first line, the left axis's title above the
  // axis, the bottom axis's title centred under it.
  const Chart& chart = CHRT_Erreur_Periodique;
  // At least 10 px per line, even if the font reports a smaller height.
  const int line = std::max(canvas.TextExtent("Ag").height, 10);
  canvas.brush.clear = true;
  const TextSize titleSize = canvas.TextExtent(chart.Title());
  canvas.TextOut((w - titleSize.width) / 2, 2, chart.Title());
  canvas.TextOut(4, 4 + line, chart.LeftAxisTitle());
  const TextSize bottomSize = canvas.TextExtent(chart.BottomAxisTitle());
  canvas.TextOut((w - bottomSize.width) / 2, h - line - 2, chart.BottomAxisTitle());
  const int left = 30, right = w - 10, top = 6 + 2 * line, bottom = h - line - 6;
  // Both maxima start at 1, so an empty series never divides by zero and small errors are not
  // blown up: a peak of 0.4 arcsec is drawn against ±1.
  double tMax = 1, eMax = 1;
  for (const auto& [t, e] : series_) {
    tMax = std::max(tMax, t);
    eMax = std::max(eMax, std::abs(e));
  }
  // The time is scaled so tMax reaches the right edge. With w = 400 the plot runs from 30 to 390,
  // and t = tMax/2 lands at 210.
  auto px = [&](double t) {
    return left + static_cast<int>(std::lround(t / tMax * (right - left)));
  };
  // Zero is at the vertical middle and positive errors go up. e = eMax maps onto top and -eMax
  // onto bottom, give or take rounding.
  auto py = [&](double e) {
    return (top + bottom) / 2 - static_cast<int>(std::lround(e / eMax * (bottom - top) / 2));
  };
  canvas.pen.color = kBlack;
  canvas.MoveTo(left, top);
  canvas.LineTo(left, bottom);
  canvas.LineTo(right, bottom);
  canvas.MoveTo(left, py(0));
  canvas.LineTo(right, py(0));
  canvas.pen.color = Rgb(255, 0, 0);
  bool first = true;
  for (const auto& [t, e] : series_) {
    // The first point only moves the pen, and each later point is joined to the one before it.
    if (first)
      canvas.MoveTo(px(t), py(e));
    else
      canvas.LineTo(px(t), py(e));
    // Each point is also marked on its own, so a single point still shows.
    canvas.SetPixel(px(t), py(e));
    first = false;
  }
  // The drawing went into the bitmap, so the control has to be told to repaint.
  CHRT_Erreur_Periodique.Invalidate();
}

}  // namespace orniva
