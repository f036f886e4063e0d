#pragma once

namespace orniva {

class Program;
class TFRM_Alv;
class TFRM_Message;
class TFRM_Network;
class TFRM_Pref;
class EventLoop;

// The network window: its settings page, its menu items, the message window
// for socket errors and a TCP link on the loop.
void ConnectNetworkWindow(TFRM_Network& network, TFRM_Pref& pref, TFRM_Alv& alv,
                          TFRM_Message& message, EventLoop& loop);

}  // namespace orniva
