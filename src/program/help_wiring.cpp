/*
 * Builds the About text and hooks the main window's help and About menu items to a desktop opener
 * and message boxes.
 */
#include "program/help_wiring.h"

#include <filesystem>

#include "core/paths.h"
#include "ui/dialogs.h"

namespace orniva {

std::string AboutText() {
  return std::string(kProgramCaption) +
         "\n\nImagerie astronomique par camera video : integration, suivi, autoguidage, "
         "scripts.\n\nCatalogues :\n"
         "- Etoiles brillantes : Hoffleit D., Warren Jr W.H., The Bright Star Catalogue, 5th "
         "Revised Ed., Astronomical Data Center, NSSDC/ADC (1991) ; CDS V/50.\n"
         "- Ciel profond : OpenNGC, Mattia Verga, CC BY-SA 4.0 "
         "(https://github.com/mattiaverga/OpenNGC), converti au format SAC 7.2 et partage "
         "sous la meme licence (LICENSE.CC-BY-SA-4.0.txt).\n"
         "- Lignes des constellations : d3-celestial, (c) Olaf Frohn, BSD-3-Clause "
         "(LICENSE.d3-celestial.txt).";
}

void ConnectHelp(TFRM_Alv& alv, DesktopOpener open) {
  alv.MNU_Aide.OnClick = [&alv, open = std::move(open)] {
    const std::string page = JoinPath(alv.ProgramDirectory(), kHelpPage);
    std::error_code ec;
    std::string problem;
    // The error_code overload keeps the file check from throwing. A missing page, or an opener
    // that returns a problem, ends in a warning box with that text. When the page exists but no
    // opener was given, nothing is shown.
    if (!std::filesystem::is_regular_file(page, ec))
      problem = "Aide non installee : " + page + " est introuvable.";
    else if (open)
      problem = open(page, "", "");
    if (!problem.empty())
      alv.App().Dlg().MessageBox(problem, "Aide", MessageKind::Warning, MessageButtons::Ok);
  };
  // The About box is rebuilt from AboutText at each click.
  alv.MNU_A_Propos.OnClick = [&alv] {
    alv.App().Dlg().MessageBox(AboutText(), "A propos", MessageKind::Information,
                               MessageButtons::Ok);
  };
}

}  // namespace orniva
