#pragma once

#include <QPointer>
#include <functional>

#include "kiv/app/core/widgets/modal_barrier.h"

namespace kiv {

// The about box: the product's name, version and subtitle, the maker's site with buttons to copy
// and visit it, the parts the program is built of, its features, a legal notice, and the buttons
// "Settings" and "Done".
class AboutKivDialog : public DialogSurface {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onOpenSettings;
    // Opens an address in the default browser; false when that could not be started.
    std::function<bool(const QString& address)> openUrl;
  };

  static QPointer<AboutKivDialog> show(QWidget* context, Options options);

  // The rows of the parts block, label and value.
  static QList<QPair<QString, QString>> specRows();
  static QStringList featureTexts();

  void copyDomain();
  void visitSite();
  void openSettings();
  void close();

  // As high as its content, at most 600; a lower window scrolls it.
  QSize sizeHint() const override;

 private:
  AboutKivDialog(QWidget* context, Options options);
  void build();

  QPointer<QWidget> m_context;
  Options m_options;
  QPointer<ModalBarrier> m_barrier;
  QWidget* m_content = nullptr;
};

}  // namespace kiv
