/*
 * Connects the main window's menu items to the tool windows they bring forward. Most items get a
 * callback that shows a window and, where the window has tabs, also selects one tab. The measures
 * window picks its tab through its own ShowPage method instead. Every callback captures its
 * windows by reference, so each window named in MenuWindows must outlive the main window's menus.
 * Besides the menus, it fills the main window's key-hook installer, which attaches the hand-pad
 * key hook when the main window starts.
 */
#include "program/menu_wiring.h"

namespace orniva {
namespace {

// Shows a window on screen on one of its pages.
std::function<void()> ShowPage(Window& window, PageControl& pages, TabSheet& page) {
  // The three references are captured, not copied, so the returned callback is only usable while
  // the window, its page control and the tab all exist.
  return [&window, &pages, &page] {
    window.ShowOnScreen();
    pages.SetActivePage(page);
  };
}

// For windows with no tab to choose, such as the information, script and preferences windows.
std::function<void()> Show(Window& window) {
  return [&window] { window.ShowOnScreen(); };
}

}  // namespace

void ConnectMenus(const MenuWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Images& tools = w.tools;
  alv.MNU_Images_Seuils.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Seuils);
  alv.MNU_Images_Integration.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Integration);
  alv.MNU_Images_Darks.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Dark);
  alv.MNU_Images_Flats.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Flat);
  alv.MNU_Images_Selection.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Select_Images);
  alv.MNU_Images_Enregistrement.OnClick =
      ShowPage(tools, tools.PGC_Images, tools.TBS_Enregistrement);
  alv.MNU_Images_Information.OnClick = Show(w.info);
  alv.MNU_Images_Oreilles.OnClick = ShowPage(tools, tools.PGC_Images, tools.TBS_Merlan);
  TFRM_Tool_Affichage& display = w.display;
  PageControl& displayPages = display.PGC_Affichage;
  alv.MNU_Affichage_Reticule.OnClick = ShowPage(display, displayPages, display.TBS_Reticule);
  alv.MNU_Affichage_Rafraichissement.OnClick =
      ShowPage(display, displayPages, display.TBS_Rafraichissement);
  alv.MNU_Affichage_Zones.OnClick = ShowPage(display, displayPages, display.TBS_Zones);
  alv.MNU_Affichage_Cameras.OnClick = ShowPage(display, displayPages, display.TBS_Cameras);
  alv.MNU_MAP.OnClick = ShowPage(display, displayPages, display.TBS_Mise_au_point);
  TFRM_Tool_Mesures& mesures = w.mesures;
  alv.MNU_Mesures_Echantillonage.OnClick = [&mesures] {
    mesures.ShowPage(mesures.TBS_Echantillonnage);
  };
  alv.MNU_Mesures_Distances.OnClick = [&mesures] { mesures.ShowPage(mesures.TBS_Distances); };
  alv.MNU_Mesures_Declinaison.OnClick = [&mesures] { mesures.ShowPage(mesures.TBS_Declinaison); };
  alv.MNU_Suivi_Autoguidage.OnClick = Show(w.suivi);
  alv.MNU_DetectMvt.OnClick = Show(w.detectMvt);
  alv.MNU_Sky.OnClick = Show(w.sky);
  alv.MNU_Planificateur.OnClick = Show(w.planner);
  alv.MNU_Scripts.OnClick = Show(w.script);
  alv.MNU_Options.OnClick = Show(w.pref);
  alv.MNU_Ressources.OnClick = Show(w.resources);
  alv.MNU_Telescope.OnClick = Show(w.handPad);
  // The program-wide key hook, installed as the main window starts: the
  // keypad's centre key (12, Num Lock off) released in any window shows the
  // hand pad.
  alv.Lifecycle.InstallKeyHook = [&app = alv.App(), &pad = w.handPad] {
    // Plain assignment: any KeyHook already set on the application is replaced, not chained.
    app.KeyHook = [&pad](int key) {
      // Every other key code passes through this hook with no effect.
      if (key == 12) pad.ShowOnScreen();
    };
  };
  alv.MNU_MiseEnStation.OnClick =
      ShowPage(w.alignment, w.alignment.PGC_MES, w.alignment.TBS_Parametres);
  alv.MNU_ErrPeriod.OnClick = Show(w.periodicError);
}

}  // namespace orniva
