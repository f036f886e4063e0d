#pragma once

namespace orniva {

class Program;
class IniFile;
class TFRM_Alv;
class TFRM_DDEServer;
class TFRM_Message;
class TFRM_Network;
class TFRM_Pref;
class EventLoop;

// The network window: its settings page, its menu items, the message window
// for socket errors, the remote-control service that runs the script lines
// its clients send, and a TCP link on the loop.
void ConnectNetworkWindow(TFRM_Network& network, TFRM_Pref& pref, TFRM_Alv& alv,
                          TFRM_Message& message, TFRM_DDEServer& dde, EventLoop& loop);

// Whether the link takes script lines, on which interfaces, and its token
// (section "Network").
void ReadNetworkWindowSettings(const IniFile& file, TFRM_Network& network);
void WriteNetworkWindowSettings(IniFile& file, const TFRM_Network& network);

}  // namespace orniva
