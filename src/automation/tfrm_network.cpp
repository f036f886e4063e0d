#include "automation/tfrm_network.h"

#include <cmath>

namespace orniva {

TFRM_Network::TFRM_Network(Application& app) : Window(app, "TFRM_Network", "Réseau") {
  SetStayOnTop(true);
  for (Panel* p : {&PNL_Listen, &PNL_Connected, &PNL_Send, &PNL_Receive}) SetLight(*p, false);
}

void TFRM_Network::Connect(const NetworkSettings& settings, MenuItem& connectItem,
                           MenuItem& disconnectItem, std::unique_ptr<TcpLink> link) {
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
  if (settings_->RDB_Serveur.Checked()) {
    networkMode_ = 2;
  } else if (settings_->RDB_Client.Checked()) {
    networkMode_ = 1;
  }
}

void TFRM_Network::ConnectNetwork() {
  if (!link_ || !settings_) return;
  ReadMode();
  const int port = static_cast<int>(std::trunc(settings_->TNI_Port.Value()));
  if (networkMode_ == 2) {
    if (link_->ServerActive()) link_->CloseServer();
    clients_.clear();
    // The server listens on this machine only: nothing else may reach it.
    link_->Listen("127.0.0.1", port);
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
    SetLight(PNL_Connected, clientConnected_);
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
  // "C" stays green while another client, or our own client, is connected.
  if (!clients_.empty() || clientConnected_) return;
  SetLight(PNL_Connected, false);
  if (!link_->ServerActive()) ConnectEnabled(true);
}

void TFRM_Network::ClientConnect() {
  clientConnected_ = true;
  SetLight(PNL_Connected, true);
  ConnectEnabled(false);
}

void TFRM_Network::ClientDisconnect() {
  clientConnected_ = false;
  if (clients_.empty()) SetLight(PNL_Connected, false);
  ConnectEnabled(true);
}

void TFRM_Network::SocketError(int code) {
  if (ShowMessageLine) ShowMessageLine(std::to_string(code));
}

}  // namespace orniva
