/*
 * Connects the network window to the client/server choice, address and port on the preference
 * page, to the connect and disconnect menu items, and to a TCP link that runs on the event loop.
 * Its status text goes to the message window. Each script line a client sends is run by the
 * remote-control service. Three options are kept in section "Network", under the same keys for
 * reading and writing.
 */
#include "program/network_wiring.h"

#include <memory>

#include "acquisition/tfrm_alv.h"
#include "automation/tfrm_dde_server.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_network.h"
#include "platform/tcp_link_socket.h"
#include "settings/ini_file.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

void ConnectNetworkWindow(TFRM_Network& network, TFRM_Pref& pref, TFRM_Alv& alv,
                          TFRM_Message& message, TFRM_DDEServer& dde, EventLoop& loop) {
  PrefNetworkPage& page = pref.Reseau;
  network.Connect({page.RDB_Client, page.RDB_Serveur, page.EDT_Adresse_Serveur, page.TNI_Port},
                  alv.MNU_Reseau_Connecter, alv.MNU_Reseau_Deconnecter,
                  std::make_unique<LoopTcpLink>(loop));
  // Both hooks hold references, so the message and remote-control windows must outlive the network
  // window's use of them.
  network.ShowMessageLine = [&message](const std::string& text) {
    message.ShowMessageLine(true, text);
  };
  // The service's result is handed back to the network window unchanged.
  network.ExecuteLine = [&dde](std::string_view line) { return dde.DDELinkExecuteMacro(line); };
}

void ReadNetworkWindowSettings(const IniFile& file, TFRM_Network& network) {
  network.CKB_Lignes_Script.SetChecked(file.ReadBool("Network", "ScriptLines", false));
  network.CKB_Toutes_Interfaces.SetChecked(file.ReadBool("Network", "AllInterfaces", false));
  network.EDT_Jeton.SetText(file.ReadString("Network", "Token", ""));
}

void WriteNetworkWindowSettings(IniFile& file, const TFRM_Network& network) {
  file.WriteBool("Network", "ScriptLines", network.CKB_Lignes_Script.Checked());
  file.WriteBool("Network", "AllInterfaces", network.CKB_Toutes_Interfaces.Checked());
  file.WriteString("Network", "Token", network.EDT_Jeton.Text());
}

}  // namespace orniva
