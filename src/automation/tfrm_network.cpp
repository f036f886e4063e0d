/*
 * Drives a TCP link as server or client from the preferences' settings and mirrors its events in
 * four coloured panels and the connect and disconnect menu items. Connect must run first: it
 * stores the settings, menu items and link, and routes each link event to a private handler.
 * ConnectNetwork and DisconnectNetwork read the mode from the radio buttons each time. clients_
 * holds the server's connections and trusted_ those that sent the token, and ServerClientLine
 * passes only the latter's lines to ExecuteLine.
 */
#include "automation/tfrm_network.h"

#include <cmath>

namespace orniva {

TFRM_Network::TFRM_Network(Application& app) : Window(app, "TFRM_Network", "Réseau") {
  SetStayOnTop(true);
  for (Panel* p : {&PNL_Listen, &PNL_Connected, &PNL_Send, &PNL_Receive}) SetLight(*p, false);
}

void TFRM_Network::Connect(const NetworkSettings& settings, MenuItem& connectItem,
                           MenuItem& disconnectItem, std::unique_ptr<TcpLink> link) {
  // The struct's members are references, so the controls of the preferences page must outlive this
  // window.
  settings_ = std::make_unique<NetworkSettings>(settings);
  connectItem_ = &connectItem;
  disconnectItem_ = &disconnectItem;
  link_ = std::move(link);
  connectItem.OnClick = [this] { ConnectNetwork(); };
  disconnectItem.OnClick = [this] { DisconnectNetwork(); };
  TcpLink::Events& e = link_->events;
  e.ServerListen = [this] { ServerListen(); };
  e.ServerClientConnect = [this](int client) { ServerClientConnect(client); };
  e.ServerClientDisconnect = [this](int client) { ServerClientDisconnect(client); };
  e.ServerClientError = [this](int code) { SocketError(code); };
  e.ServerClientLine = [this](int client, const std::string& line) {
    ServerClientLine(client, line);
  };
  e.ClientConnect = [this] { ClientConnect(); };
  e.ClientDisconnect = [this] { ClientDisconnect(); };
  e.ClientError = [this](int code) { SocketError(code); };
}

void TFRM_Network::SetLight(Panel& panel, bool on) {
  panel.SetColor(on ? kOn : kOff);
}

void TFRM_Network::ConnectEnabled(bool enabled) {
  if (connectItem_) connectItem_->SetEnabled(enabled);
  if (disconnectItem_) disconnectItem_->SetEnabled(!enabled);
}

void TFRM_Network::ReadMode() {
  // When neither radio button is checked the previous mode is kept, so with mode 0 ConnectNetwork
  // only shows the window.
  if (settings_->RDB_Serveur.Checked()) {
    networkMode_ = 2;
  } else if (settings_->RDB_Client.Checked()) {
    networkMode_ = 1;
  }
}

void TFRM_Network::ConnectNetwork() {
  if (!link_ || !settings_) return;
  ReadMode();
  // The port field may hold a fraction, which is cut toward zero: 4030.7 gives 4030.
  const int port = static_cast<int>(std::trunc(settings_->TNI_Port.Value()));
  if (networkMode_ == 2) {
    if (link_->ServerActive()) link_->CloseServer();
    // A restarted server starts with no known clients, so no connection keeps a token it gave
    // before.
    clients_.clear();
    trusted_.clear();
    // The server listens on this machine only unless told otherwise.
    link_->Listen(CKB_Toutes_Interfaces.Checked() ? "0.0.0.0" : "127.0.0.1", port);
  } else if (networkMode_ == 1) {
    if (link_->ClientActive()) link_->CloseClient();
    link_->Connect(settings_->EDT_Adresse_Serveur.Text(), port);
  }
  ShowOnScreen();
}

void TFRM_Network::DisconnectNetwork() {
  if (!link_ || !settings_) return;
  ReadMode();
  if (networkMode_ == 2 && link_->ServerActive()) {
    link_->CloseServer();
    clients_.clear();
    trusted_.clear();
    // Our own client connection, if any, keeps "C" green after the server stops.
    SetLight(PNL_Connected, clientConnected_);
    SetLight(PNL_Send, false);
    SetLight(PNL_Receive, false);
    SetLight(PNL_Listen, false);
    ConnectEnabled(true);
  } else if (networkMode_ == 1 && link_->ClientActive()) {
    link_->CloseClient();  // the lights follow from the disconnect event
  }
}

void TFRM_Network::ServerListen() {
  SetLight(PNL_Listen, true);
  ConnectEnabled(false);
}

void TFRM_Network::ServerClientConnect(int client) {
  clients_.insert(client);
  SetLight(PNL_Connected, true);
}

void TFRM_Network::ServerClientDisconnect(int client) {
  clients_.erase(client);
  trusted_.erase(client);
  if (clients_.empty()) {
    SetLight(PNL_Send, false);
    SetLight(PNL_Receive, false);
  }
  // "C" stays green while another client, or our own client, is connected.
  if (!clients_.empty() || clientConnected_) return;
  SetLight(PNL_Connected, false);
  // The menu goes back to Connect only when the server no longer listens; a listening server keeps
  // Disconnect enabled.
  if (!link_->ServerActive()) ConnectEnabled(true);
}

void TFRM_Network::ClientConnect() {
  clientConnected_ = true;
  SetLight(PNL_Connected, true);
  ConnectEnabled(false);
}

void TFRM_Network::ClientDisconnect() {
  clientConnected_ = false;
  // The client's disconnect leaves "C" green while server clients remain.
  if (clients_.empty()) SetLight(PNL_Connected, false);
  ConnectEnabled(true);
}

namespace {

// Compares every byte, so that the time taken tells nothing of the token.
bool SameToken(std::string_view given, std::string_view token) {
  // An empty token never matches, not even an empty given text.
  if (token.empty()) return false;
  // The size difference enters diff first, and the loop runs over the token's length only: given
  // "ab" against "abc" leaves diff at 2 ^ 3 = 1 and fails.
  size_t diff = given.size() ^ token.size();
  for (size_t i = 0; i < token.size(); ++i)
    diff |= static_cast<unsigned char>(i < given.size() ? given[i] : 0) ^
            static_cast<unsigned char>(token[i]);
  return diff == 0;
}

}  // namespace

void TFRM_Network::Answer(int client, const std::string& text) {
  link_->SendToClient(client, text + "\n");
  // S lights only while the client is still counted among the server's connections.
  if (clients_.count(client)) SetLight(PNL_Send, true);
}

// A client is heard only when script lines are accepted, and only after it
// gave the token; a wrong token ends its connection.
void TFRM_Network::ServerClientLine(int client, const std::string& line) {
  SetLight(PNL_Receive, true);
  // Refused lines still light R. The answer is sent before the client is dropped so that it can
  // read why.
  if (!CKB_Lignes_Script.Checked() || EDT_Jeton.Text().empty()) {
    Answer(client, "ERR script lines are not accepted on this link");
    link_->DropClient(client);
    return;
  }
  // Length is checked before the token, so an overlong first line gets an error but keeps its
  // connection.
  if (line.size() > TcpLink::kMaxLineBytes)
    return Answer(client,
                  "ERR line longer than " + std::to_string(TcpLink::kMaxLineBytes) + " bytes");
  if (!trusted_.count(client)) {
    constexpr std::string_view kWord = "token ";
    // The token follows "token " at the very start: "token abc" compares "abc" with the token
    // field.
    if (line.rfind(kWord, 0) == 0 &&
        SameToken(std::string_view(line).substr(kWord.size()), EDT_Jeton.Text())) {
      trusted_.insert(client);
      Answer(client, "OK");
    } else {
      Answer(client, "ERR give the token first: token <token>");
      link_->DropClient(client);
    }
    return;
  }
  // Only a client that gave the token gets here; without ExecuteLine it is answered with an error
  // instead.
  Answer(client, ExecuteLine ? ExecuteLine(line) : "ERR no script interpreter");
}

void TFRM_Network::SocketError(int code) {
  if (ShowMessageLine) ShowMessageLine(std::to_string(code));
}

}  // namespace orniva
