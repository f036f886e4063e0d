#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "automation/remote_line_server.h"
#include "ui/window.h"

namespace orniva {

class ScriptInterpreter;

// The remote-control service: never shown, it runs the script lines other
// programs send, one per request, on the interpreter's remote level and
// answers each with "OK" or "ERR <message>".
class TFRM_DDEServer : public Window {
 public:
  explicit TFRM_DDEServer(Application& app) : Window(app, "TFRM_DDEServer", "DDE") {}
  ~TFRM_DDEServer() override;

  void SetInterpreter(ScriptInterpreter& interpreter) { interpreter_ = &interpreter; }
  // One request: runs the line and gives the answer line (no line end).
  // Only the command word is turned to lower case; quoted texts and file
  // names keep their case.
  std::string DDELinkExecuteMacro(std::string_view line);
  // Words a remote line may not use: those that start other programs or
  // write files, and those that act on the script levels.
  static bool RefusedRemotely(std::string_view word);

  // The transport; the service is withdrawn with the window.
  void SetServer(std::unique_ptr<RemoteLineServer> server);
  RemoteLineServer* Server() { return server_.get(); }
  // Registers the service: false with the reason when it cannot serve.
  bool Register(std::string& error);

 private:
  ScriptInterpreter* interpreter_ = nullptr;
  std::unique_ptr<RemoteLineServer> server_;
};

}  // namespace orniva
