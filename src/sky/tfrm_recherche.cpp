/*
 * The search window works on a kind held in tag_ and on the chart set by Connect, and it finds
 * nothing until Connect has been called. ShowSearch stores the kind and title, clears the text,
 * fills the list through FormActivate and opens a modal box. The text typed there goes into the
 * combo box and clicks Ok. BTN_OkClick looks the text up in the chart's catalogues, then recentres
 * and redraws on a hit or posts a message line on a miss, and hides the window in every case.
 */
#include "sky/tfrm_recherche.h"

#include "sky/object_search.h"
#include "sky/tfrm_sky.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace orniva {

TFRM_Recherche::TFRM_Recherche(Application& app) : Window(app, "TFRM_Recherche", "Recherche") {
  SetBounds({300, 300, 320, 110});
  SetStayOnTop(true);
  BTN_Ok.OnClick = [this] { BTN_OkClick(); };
  BTN_Annuler.OnClick = [this] { BTN_AnnulerClick(); };
  CBX_Recherche.OnEnter = [this] { BTN_OkClick(); };
  OnKeyDown = [this](int key, unsigned) { FormKeyDown(key); };
}

void TFRM_Recherche::FormActivate() {
  const auto kind = static_cast<SearchKind>(tag_);
  // The star-name search keeps whatever the list held.
  if (kind == SearchKind::PopularStar) return;
  CBX_Recherche.ClearItems();
  if (chart_) CBX_Recherche.SetItems(SearchListItems(chart_->SkyCatalogues(), kind));
}

void TFRM_Recherche::FormKeyDown(int key) {
  if (key == 13) BTN_OkClick();
  if (key == kKeyEscape) BTN_AnnulerClick();
}

void TFRM_Recherche::BTN_OkClick() {
  const std::string text = CBX_Recherche.Text();
  if (!text.empty() && chart_) {
    const auto found = FindObject(chart_->SkyCatalogues(), static_cast<SearchKind>(tag_), text);
    if (found) {
      chart_->SetChartCentre(found->RaRadians(), found->DecRadians());
      chart_->DrawChart();
    } else if (chart_->Hooks.ShowMessageLine) {
      chart_->Hooks.ShowMessageLine(true, MSG_Object_not_found);
    }
  }
  Hide();
}

void TFRM_Recherche::ShowSearch(int kind, const std::string& title) {
  tag_ = kind;
  SetCaption(title);
  CBX_Recherche.SetText("");
  FormActivate();
  // Clicking Ok routes the typed text through BTN_OkClick, the same path the Ok button and Enter
  // take.
  App().Dlg().ShowModal(*this, title, [this](const std::string& typed) {
    CBX_Recherche.SetText(typed);
    BTN_Ok.Click();
  });
  Hide();
}

}  // namespace orniva
