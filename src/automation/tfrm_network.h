#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "automation/tcp_link.h"
#include "ui/controls.h"

namespace orniva {

// The controls of the preferences' network page the link reads.
struct NetworkSettings {
  RadioButton& RDB_Client;
  RadioButton& RDB_Serveur;
  Edit& EDT_Adresse_Serveur;
  NumEdit& TNI_Port;
};

// The network window "Réseau": the state of the TCP link in four lights,
// red when off and green when on. "L" the server listens, "C" a connection
// is up (the client's, or any client of the server: each client is counted,
// so the light stays green while one is left), "S" and "R" answers sent and
// script lines received while a client is connected.
//
// The server takes script lines from its clients only when "Accepter les
// lignes de script" is checked and a token is set: a client first sends
// "token <token>", then one script line per line, each answered "OK" or
// "ERR <message>" as for the control socket (no shellexec, nothing that
// writes files). It listens on this machine only unless "Ecouter sur toutes
// les interfaces" is checked.
class TFRM_Network : public Window {
 public:
  static constexpr Bgr kOff{0, 0, 255};  // the colour value 255
  static constexpr Bgr kOn{0, 255, 0};   // the colour value 65280

  explicit TFRM_Network(Application& app);

  Panel PNL_Listen{*this, "PNL_Listen", "L"};
  Panel PNL_Connected{*this, "PNL_Connected", "C"};
  Panel PNL_Send{*this, "PNL_Send", "S"};
  Panel PNL_Receive{*this, "PNL_Receive", "R"};
  CheckBox CKB_Lignes_Script{*this, "CKB_Lignes_Script", "Accepter les lignes de script"};
  Label LBL_Jeton{*this, "LBL_Jeton", "Jeton :"};
  Edit EDT_Jeton{*this, "EDT_Jeton"};
  CheckBox CKB_Toutes_Interfaces{*this, "CKB_Toutes_Interfaces",
                                 "Ecouter sur toutes les interfaces"};

  // The settings page, the menu items the link enables and disables, and
  // the link itself (whose events come back to this window).
  void Connect(const NetworkSettings& settings, MenuItem& connectItem, MenuItem& disconnectItem,
               std::unique_ptr<TcpLink> link);
  TcpLink* Link() { return link_.get(); }

  // 0 none, 1 client, 2 server.
  int NetworkMode() const { return networkMode_; }
  int ConnectedClients() const { return static_cast<int>(clients_.size()); }
  void ConnectNetwork();
  void DisconnectNetwork();

  // A socket error: its code, alone in the message window.
  std::function<void(const std::string& text)> ShowMessageLine;
  // Runs a script line of another program and gives the answer line ("OK"
  // or "ERR <message>"), with the rules of the control socket.
  std::function<std::string(std::string_view line)> ExecuteLine;

 private:
  void ReadMode();
  void SetLight(Panel& panel, bool on);
  void ConnectEnabled(bool enabled);
  void ServerListen();
  void ServerClientConnect(int client);
  void ServerClientDisconnect(int client);
  void ClientConnect();
  void ClientDisconnect();
  void SocketError(int code);
  void ServerClientLine(int client, const std::string& line);
  void Answer(int client, const std::string& text);

  std::unique_ptr<NetworkSettings> settings_;
  MenuItem* connectItem_ = nullptr;
  MenuItem* disconnectItem_ = nullptr;
  std::unique_ptr<TcpLink> link_;
  int networkMode_ = 0;
  std::set<int> clients_;
  std::set<int> trusted_;  // clients that gave the token
  bool clientConnected_ = false;
};

}  // namespace orniva
