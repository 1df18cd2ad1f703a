#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace kiv {

// Turns the signals that ask a program to end (TERM at log-out and shutdown, HUP when its terminal
// goes, INT for Ctrl+C) into a Qt signal delivered on the event loop, where closing the window can
// save what is pending. The handler only writes the signal's number to a pipe; the notifier reads it.
// One object at a time may exist; while it does, those signals no longer end the process by
// themselves, and its destruction gives them back their earlier handling.
class EndSignals : public QObject {
  Q_OBJECT

 public:
  explicit EndSignals(QObject* parent = nullptr);
  ~EndSignals() override;

  // Whether the handlers are in place (a pipe could be made).
  bool isInstalled() const { return m_notifier != nullptr; }

 signals:
  // Sent once per signal received, with the signal's number.
  void endRequested(int signal);

 private:
  void readPending();

  int m_readEnd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace kiv
