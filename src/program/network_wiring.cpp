#include "program/network_wiring.h"

#include <memory>

#include "acquisition/tfrm_alv.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_network.h"
#include "platform/tcp_link_socket.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

void ConnectNetworkWindow(TFRM_Network& network, TFRM_Pref& pref, TFRM_Alv& alv,
                          TFRM_Message& message, EventLoop& loop) {
  PrefNetworkPage& page = pref.Reseau;
  network.Connect({page.RDB_Client, page.RDB_Serveur, page.EDT_Adresse_Serveur, page.TNI_Port},
                  alv.MNU_Reseau_Connecter, alv.MNU_Reseau_Deconnecter,
                  std::make_unique<LoopTcpLink>(loop));
  network.ShowMessageLine = [&message](const std::string& text) {
    message.ShowMessageLine(true, text);
  };
}

}  // namespace orniva
