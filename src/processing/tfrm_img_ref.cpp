/*
 * Window that asks for a new motion reference through the DefineReference callback: by hand, when
 * the unit changes, and on each tick of TMR_ImgRef once Ok has started it with the chosen period.
 */
#include "processing/tfrm_img_ref.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace orniva {

TFRM_ImgRef::TFRM_ImgRef(Application& app) : Window(app, "TFRM_ImgRef", "Image de référence") {
  SetStayOnTop(true);
  CKB_Def_ImgRef_Auto.OnClick = [this] {
    // Unchecking the box stops the timer at once; checking it starts nothing until Ok is pressed.
    if (!CKB_Def_ImgRef_Auto.Checked()) TMR_ImgRef.Stop();
  };
  CBX_Unite.OnChange = [this] { Define(); };
  BTN_Def_ImgRef_Manuel.OnClick = [this] { Define(); };
  BTN_Ok.OnClick = [this] { BTN_OkClick(); };
  TMR_ImgRef.OnTimer = [this] { Define(); };
}

void TFRM_ImgRef::Define() {
  if (DefineReference) DefineReference();
}

void TFRM_ImgRef::BTN_OkClick() {
  if (CKB_Def_ImgRef_Auto.Checked()) {
    const std::string& unit = CBX_Unite.Text();
    // Example: 5 Minutes gives 5 × 60000 = 300000 ms; an unknown unit gives a factor of 0.
    const int64_t factor = unit == "Secondes"  ? 1000
                           : unit == "Minutes" ? 60000
                           : unit == "Heures"  ? 3600000
                                               : 0;
    if (factor > 0) {
      const int64_t ms = int64_t{SPED_Definir_toutes_les.Value()} * factor;
      if (ms > 0) {
        // The timer interval is an int, so the product is capped at INT_MAX ms, about 24.8 days.
        TMR_ImgRef.SetInterval(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
        TMR_ImgRef.Start();
        // The reference is also defined at once, not only after the first period.
        Define();
      } else {
        TMR_ImgRef.Stop();  // a period of 0 defines nothing
      }
    } else if (TMR_ImgRef.Interval() > 0) {
      // No unit chosen: the interval stays as it was.
      TMR_ImgRef.Start();
      Define();
    }
  }
  Hide();
}

}  // namespace orniva
