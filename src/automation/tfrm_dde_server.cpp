#include "automation/tfrm_dde_server.h"

#include "automation/script_interpreter.h"
#include "automation/script_text.h"

namespace orniva {

namespace {

std::string LowerWord(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An answer is one line: line ends inside a message become blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

TFRM_DDEServer::~TFRM_DDEServer() {
  if (server_) server_->Stop();
}

bool TFRM_DDEServer::RefusedRemotely(std::string_view word) {
  static constexpr std::string_view kRefused[] = {
      "shellexec",            // starts another program
      "image.save",           // writes an image file
      "image.sequence",       // records image files
      "longexposure",         // saves its exposures
      "callfar",              // runs a script file on the script levels
      "messagebox.showwait",  // waits for "Poursuivre" on the script level
  };
  for (std::string_view refused : kRefused) {
    if (word == refused) return true;
  }
  return false;
}

std::string TFRM_DDEServer::DDELinkExecuteMacro(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find('\0') != std::string_view::npos) return "ERR a line holds no NUL character";
  if (!interpreter_) return "ERR no script interpreter";
  const std::string word = LowerWord(FirstWord(line));
  if (RefusedRemotely(word)) return "ERR " + word + " : not allowed from another program";
  const std::optional<std::string> error = interpreter_->ExecuteRemoteLine(line);
  if (!error) return "OK";
  return "ERR " + OneLine(*error);
}

void TFRM_DDEServer::SetServer(std::unique_ptr<RemoteLineServer> server) {
  if (server_) server_->Stop();
  server_ = std::move(server);
}

bool TFRM_DDEServer::Register(std::string& error) {
  if (!server_) {
    error = "no remote-control transport";
    return false;
  }
  return server_->Start(error);
}

}  // namespace orniva
