#pragma once

namespace orniva {

class TFRM_Planificateur;

class TFRM_Alv;
class TFRM_Sky;
class TFRM_Recherche;
class TFRM_Pref;
class TFRM_ObjectAction;
class TFRM_Message;
class TFRM_Tool_Mesures;
class TFRM_Tool_Affichage;
class Mount;
class IniFile;

struct SkyWindows {
  TFRM_Alv& alv;
  TFRM_Sky& sky;
  TFRM_Recherche& search;
  TFRM_Pref& pref;
  TFRM_ObjectAction& action;
  TFRM_Message& message;
  TFRM_Tool_Mesures& mesures;
  TFRM_Tool_Affichage& display;
  Mount& mount;
  TFRM_Planificateur& planner;
};

// Connects the sky chart and the object search: the preferences page they
// draw by, the catalogues beside the program, the object actions that a
// pick opens and whose origin and destination the chart marks, the mount
// whose position it follows, the camera field of the measurements, and the
// mosaic planner, which lays its fields around the chart centre and whose
// grid and planned fields the chart shows.
void ConnectSkyChart(const SkyWindows& w);

// The chart's section "Carte" of the settings file: what it draws, its
// colours, grid and filters, its centre and field.
void ReadSkySettings(const IniFile& file, TFRM_Sky& sky, TFRM_Pref& pref);
void WriteSkySettings(IniFile& file, const TFRM_Sky& sky, TFRM_Pref& pref);

}  // namespace orniva
