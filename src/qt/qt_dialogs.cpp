/*
 * Implements the program's dialog calls with Qt's stock modal dialogs, converting std::string in
 * and out and mapping the program's enums to Qt icons, buttons and results. The file and input
 * dialogs open without a parent, and a cancelled one comes back as an empty optional. File filters
 * arrive as pipe-separated caption and pattern pairs, and QtFilter rewrites them into Qt's
 * double-semicolon form. ShowModal works differently: it shows the program's own window and runs a
 * local event loop until the window's model reports it hidden.
 */
#include "qt/qt_dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

#include "ui/window.h"

namespace orniva {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg" -> "Bitmap (*.bmp);;JPEG (*.jpg)"
QString QtFilter(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  // Pairs are read two at a time, so a trailing caption with no patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // Several patterns in one pair, such as "*.jpg;*.jpeg", become space-separated as Qt expects.
    patterns.replace(';', ' ');
    // The caption's own parenthesised part is cut and rebuilt from the patterns, so "JPEG (*.jpg)"
    // with "*.jpg;*.jpeg" gives "JPEG (*.jpg *.jpeg)".
    out << parts[i].section('(', 0, 0).trimmed() + " (" + patterns + ")";
  }
  return out.join(";;");
}

}  // namespace

MessageResult QtDialogs::MessageBox(const std::string& text, const std::string& caption,
                                    MessageKind kind, MessageButtons buttons) {
  QMessageBox box;
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  switch (kind) {
    case MessageKind::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageKind::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageKind::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MessageResult::Ok;
    case QMessageBox::Yes:
      return MessageResult::Yes;
    case QMessageBox::No:
      return MessageResult::No;
    // Cancel, closing the box and any other button all count as Cancel.
    default:
      return MessageResult::Cancel;
  }
}

std::optional<std::string> QtDialogs::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& initial) {
  bool ok = false;
  QString text =
      QInputDialog::getText(nullptr, Q(caption), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  // ok separates a cancel from an accepted empty text, which returns an empty string.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& title, const std::string& filter,
                                               const std::string& initialDir) {
  QString name = QFileDialog::getOpenFileName(nullptr, Q(title), Q(initialDir), QtFilter(filter));
  // Qt returns an empty name when the dialog is cancelled.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(const std::string& title,
                                                             const std::string& filter,
                                                             const std::string& initialDir) {
  const QStringList names =
      QFileDialog::getOpenFileNames(nullptr, Q(title), Q(initialDir), QtFilter(filter));
  if (names.isEmpty()) return std::nullopt;
  std::vector<std::string> files;
  for (const QString& n : names) files.push_back(n.toStdString());
  return files;
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& title, const std::string& filter,
                                               const std::string& initialDir,
                                               const std::string& defaultName) {
  QString start = Q(initialDir);
  // For example, directory "/data" and name "n.bmp" start the dialog at "/data/n.bmp"; with no
  // directory, the bare name is used.
  if (!defaultName.empty()) start = start.isEmpty() ? Q(defaultName) : start + "/" + Q(defaultName);
  QString name = QFileDialog::getSaveFileName(nullptr, Q(title), start, QtFilter(filter));
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<int> QtDialogs::Choose(const std::string& title,
                                     const std::vector<std::string>& items, int initialIndex) {
  QStringList list;
  for (const auto& item : items) list << Q(item);
  bool ok = false;
  QString chosen = QInputDialog::getItem(nullptr, Q(title), Q(title), list,
                                         initialIndex < 0 ? 0 : initialIndex, false, &ok);
  if (!ok) return std::nullopt;
  // If captions repeat, indexOf finds the first, so choosing a later duplicate reports the earlier
  // index.
  int index = static_cast<int>(list.indexOf(chosen));
  return index < 0 ? std::nullopt : std::optional<int>(index);
}

void QtDialogs::ShowModal(Window& window, const std::string&,
                          const std::function<void(const std::string&)>&) {
  // The window's own view shows it; the box's buttons hide it again.
  QEventLoop loop;
  // The callback quits the loop on the first change that leaves the window hidden.
  const int token = window.Subscribe([&window, &loop] {
    if (!window.Visible()) loop.quit();
  });
  window.ShowOnScreen();
  // A window already hidden after ShowOnScreen would never trigger the quit, so the loop is
  // skipped.
  if (window.Visible()) loop.exec();
  // The callback holds references to locals, so it must be unsubscribed before they go out of
  // scope.
  window.Unsubscribe(token);
}

}  // namespace orniva
