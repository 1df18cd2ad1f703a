#pragma once

#include <QPointer>
#include <functional>
#include <optional>

#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/help/guide_content.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kiv {

// The guide window: a sidebar with the sections, the page list and a search field, and the page
// area with the page's header, its Markdown with live examples, and the previous and next buttons.
class GuideDialog : public DialogSurface {
  Q_OBJECT

 public:
  // The online guide named in the failure text, and the site in front of relative outside links.
  static constexpr const char* kOnlineGuideAddress = "https://kiv.app/docs";
  static constexpr const char* kWebsiteAddress = "https://kiv.app";

  struct Options {
    std::optional<QString> initialSlug;
    std::function<void()> onShowTour;
    // A sheet title (the page's short title) and the example's text.
    std::function<void(const QString& title, const QString& text)> onOpenExample;
    // Opens an outside address in the browser; none: the window service.
    std::function<bool(const QString& address)> openUrl;
    // Gives the guide; none: GuideContent::load.
    std::function<Expected<GuideContent, QString>()> load;
    // Evaluates live examples; none: the engine library.
    ScopedEvaluation evaluate;
  };

  static QPointer<GuideDialog> show(QWidget* context, Options options);

  // The part of a title before its first ":", unless that colon comes first.
  static QString shortTitle(const QString& title);

  void open(const QString& slug);
  void openLink(const QString& link);
  void setQuery(const QString& query);
  void close();

  const std::optional<GuideContent>& content() const { return m_content; }
  const std::optional<QString>& loadError() const { return m_loadError; }
  const std::optional<QString>& currentSlug() const { return m_currentSlug; }
  // The sidebar: slugs of the listed items, the highlighted one, and the no-match line ("" when none).
  QStringList sidebarSlugs() const;
  QString highlightedSlug() const;
  QString noMatchText() const;
  int sidebarWidth() const;
  QPushButton* previousButton() const { return m_previous; }
  QPushButton* nextButton() const { return m_next; }
  QLineEdit* searchField() const { return m_search; }
  QWidget* pageArea() const;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The keys of the search field and the sidebar's rows: Down from the field and Up and Down
  // between the rows move the focus, Enter opens the focused row (from the field, the first).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GuideDialog(QWidget* context, Options options);
  void build();
  void rebuildSidebar();
  void rebuildPage();
  void openExample(const QString& code);
  void placeCloseButton();
  // The sidebar's page rows, top to bottom.
  QList<QPushButton*> sidebarRows() const;
  // Follows the search field with the rows, then the replay button, in the focus chain.
  void chainSidebarFocus();
  int fittingSidebarWidth() const;

  QPointer<QWidget> m_context;
  Options m_options;
  QPointer<ModalBarrier> m_barrier;
  std::optional<GuideContent> m_content;
  std::optional<QString> m_loadError;
  std::optional<QString> m_currentSlug;
  QString m_query;

  QWidget* m_sidebar = nullptr;
  QPushButton* m_replayButton = nullptr;
  QLineEdit* m_search = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listColumn = nullptr;
  QScrollArea* m_pageScroll = nullptr;
  QPushButton* m_previous = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_closeButton = nullptr;
  QLabel* m_noMatch = nullptr;
};

}  // namespace kiv
