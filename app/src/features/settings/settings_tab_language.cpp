/*
 * Builds the language page: a search field, the list of matching languages and a sample expression
 * in the current one. The language lives in LocaleController, not in the preferences, so choosing
 * a row calls setLanguage() and the controller's changed signal leads back to refresh(). Typing in
 * the search field also ends in refresh(), which discards the rows and makes new ones. It
 * therefore has to carry the keyboard focus and the tab order over to the new rows. eventFilter()
 * lets the user reach the list from the search field by key.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kiv/app/core/i18n/app_translations.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/widgets/flag_badge.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_samples.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "kiv/app/features/settings/settings_translations.h"

namespace kiv {
namespace {

// One language row: its flag, native and English names, and a selection circle.
QPushButton* languageTile(AppLanguage language, bool selected, QWidget* parent) {
  const AppLanguageInfo& info = languageInfo(language);
  auto* tile = new QPushButton(parent);
  tile->setObjectName(QStringLiteral("language_") + QString::fromLatin1(info.code));
  tile->setProperty("kind", QStringLiteral("chip"));
  tile->setCursor(Qt::PointingHandCursor);
  // A push button takes its size hint from its own text and icon, both unset here, and not from
  // the layout inside it, so the height is set by hand.
  tile->setMinimumHeight(44);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(10, 4, 10, 4);
  row->addWidget(FlagBadge::large(language, tile));
  row->addSpacing(12);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(0);
  auto* nameRow = new QHBoxLayout();
  // Its own spacing: a nested row would take the column's, none, and the tag would touch the name.
  nameRow->setSpacing(8);
  nameRow->addWidget(textLabel(QString::fromUtf8(info.nativeName),
                               selected ? TextRole::primary : TextRole::secondary,
                               {.size = 14, .weight = selected ? 700 : 500}, tile));
  if (info.isRtl)
    nameRow->addWidget(textLabel(QStringLiteral("RTL"), TextRole::accent, {.size = 9, .weight = 700}, tile));
  nameRow->addStretch(1);
  texts->addLayout(nameRow);
  texts->addWidget(textLabel(QString::fromUtf8(info.englishName) + QStringLiteral(" (") +
                                 QString::fromLatin1(info.code).toUpper() + u')',
                             TextRole::muted, {.size = 11}, tile));
  row->addLayout(texts, 1);
  row->addWidget(textLabel(selected ? QStringLiteral("✔") : QStringLiteral("○"),
                           selected ? TextRole::indigo : TextRole::muted, {.size = 16, .weight = 700}, tile));
  setSettingsSelected(tile, selected);
  // Lets presses and hovering reach the button instead of the labels and the flag on top of it. It
  // has to follow the creation of the children, since it covers only those that exist by now.
  for (QWidget* child : tile->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return tile;
}

}  // namespace

// Passes no settings controller to the base class, because this page reads and writes no editor
// preferences.
SettingsTabLanguage::SettingsTabLanguage(QWidget* parent) : SettingsTabPage(nullptr, parent) {
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    m_description = textLabel({}, TextRole::secondary, {.size = 12}, body);
    m_description->setWordWrap(true);
    col->addWidget(m_description);
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("language_search"));
    m_search->setFixedHeight(36);
    m_search->setClearButtonEnabled(true);
    m_search->addAction(searchIcon(), QLineEdit::LeadingPosition);
    // Each change of the text rebuilds the list. The field must not be given text before the
    // constructor is done, as refresh() uses widgets created further down.
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Down goes on to the listed languages, Enter chooses the first of them.
    m_search->installEventFilter(this);
    col->addWidget(m_search);
    // Left empty here; refresh() fills it with the flag and name of the current language.
    m_chip = new QFrame(this);
    m_chip->setProperty("kind", QStringLiteral("indigo"));
    m_languageCard = new SettingsSectionCard({}, globeIcon(), {}, m_chip, body);
    addCard(m_languageCard);
  }
  {
    m_list = new QWidget();
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(2);
    m_listCard = new SettingsSectionCard({}, gridIcon(), {}, nullptr, m_list);
    m_listCard->titleLabel()->setObjectName(QStringLiteral("language_list_title"));
    addCard(m_listCard);
  }
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    m_previewLine = textLabel({}, TextRole::muted, {.size = 12}, body);
    m_previewLine->setObjectName(QStringLiteral("language_preview_line"));
    m_previewLine->setWordWrap(true);
    col->addWidget(m_previewLine);
    auto* frame = new QFrame(body);
    frame->setProperty("kind", QStringLiteral("box"));
    m_previewRow = new QHBoxLayout(frame);
    // Null tells the first refresh() that there is no earlier flag to remove.
    m_previewFlag = nullptr;
    m_previewSample = textLabel({}, TextRole::accent, {.size = 13}, frame);
    m_previewSample->setObjectName(QStringLiteral("language_sample"));
    m_previewSample->setFont(settingsEditorFont(12.5));
    m_previewRow->addWidget(m_previewSample, 1);
    QPushButton* copy = m_copy = pushTextButton(
        {}, ButtonRole::text, {.icon = copyIcon(), .objectName = QStringLiteral("language_copy")}, frame);
    copy->setToolTip(QStringLiteral("Copy expression"));
    // The sample is looked up at the time of the click, so it matches the language then in force.
    connect(copy, &QPushButton::clicked, this, [this] {
      ClipboardService::copy(this, sampleExpression(LocaleController::instance().currentLanguage()),
                             QStringLiteral("Sample Expression"));
    });
    m_previewRow->addWidget(copy);
    col->addWidget(frame);
    addCard(new SettingsSectionCard(QStringLiteral("Natural-Language Calculation Preview"), insightsIcon(),
                                    {}, nullptr, body));
  }
  column()->addStretch(1);
  // With this page as the receiver, the connection to the shared controller ends when the page is
  // destroyed.
  connect(&LocaleController::instance(), &LocaleController::changed, this, [this] { refresh(); });
  refresh();
}

// Brings the whole page in line with the current language and the search text. It may be called
// from the click of a row that it is about to replace.
void SettingsTabLanguage::refresh() {
  const AppLanguage current = LocaleController::instance().currentLanguage();
  const AppLanguageInfo& info = languageInfo(current);
  m_languageCard->setTitle(AppTranslations::of().languageSettingsTitle());
  m_description->setText(
      settingsText("Select UI language and natural-language calculation keywords. Fully supports RTL for "
                   "Arabic & Darija."));
  m_search->setPlaceholderText(settingsText("Search languages..."));
  // A widget holds only one layout, so the old one has to go before the new one is made. On the
  // first call there is none, and deleting null does nothing. Deleting a layout leaves its widgets
  // in place, hence the separate loop for them.
  delete m_chip->layout();
  for (QWidget* child : m_chip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
  auto* chipRow = new QHBoxLayout(m_chip);
  chipRow->setContentsMargins(8, 3, 8, 3);
  chipRow->addWidget(FlagBadge::compact(current, m_chip));
  QLabel* chipName =
      textLabel(QString::fromUtf8(info.nativeName), TextRole::indigo, {.size = 12, .weight = 600}, m_chip);
  chipName->setObjectName(QStringLiteral("language_chip_name"));
  chipRow->addWidget(chipName);

  const std::vector<AppLanguage> shown = settings_samples::filterLanguages(m_search->text());
  // The number counts the languages left after the search, not all that exist.
  m_listCard->setTitle(QStringLiteral("Available Languages (%1)").arg(shown.size()));
  // The row that has the keyboard is made again: its new self takes the keyboard.
  QWidget* focused = QApplication::focusWidget();
  // Remembers the row by name because the widget itself will be gone. The name is built from the
  // language code, so the new row for the same language has it too. It stays empty when the focus
  // is elsewhere, such as in the search field, and then no focus is moved.
  const QString focusedRow = focused && focused->parentWidget() == m_list ? focused->objectName() : QString();
  // Held by the list meanwhile, so that the rows going away do not send it on through the window.
  if (!focusedRow.isEmpty()) m_list->setFocus(Qt::OtherFocusReason);
  // takeAt() hands the item over to the caller, so it is deleted here, apart from the widget it
  // holds. The loop ends when the layout is empty and takeAt() returns null.
  while (QLayoutItem* item = m_listColumn->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // Deleting at once could destroy a button while its own click is still running, since a
      // click sets the language and that can lead here. Deletion waits for the event loop, so the
      // row is hidden first.
      widget->deleteLater();
    }
    delete item;
  }
  // Tab goes from the search field through the rows in their order to the copy button, also after
  // the rows have been made again.
  QWidget* before = m_search;
  for (const AppLanguage language : shown) {
    QPushButton* tile = languageTile(language, language == current, m_list);
    connect(tile, &QPushButton::clicked, this,
            [language] { LocaleController::instance().setLanguage(language); });
    m_listColumn->addWidget(tile);
    tile->show();  // now, not on the layout's next turn: the keys may go on to it at once
    QWidget::setTabOrder(before, tile);
    before = tile;
    // Matches no row when focusedRow is empty, since each row has a name.
    if (tile->objectName() == focusedRow) tile->setFocus(Qt::OtherFocusReason);
  }
  // Closes the chain after the last row. When the search finds nothing, before is still the search
  // field, so Tab goes straight from there to the copy button.
  QWidget::setTabOrder(before, m_copy);
  m_previewLine->setText(QStringLiteral("Kiv automatically understands math expressions written in ") +
                         QString::fromUtf8(info.englishName) + u':');
  if (m_previewFlag) m_previewFlag->deleteLater();
  m_previewFlag = FlagBadge::compact(current, m_previewSample->parentWidget());
  // Position 0 keeps the flag in front of the sample text.
  m_previewRow->insertWidget(0, m_previewFlag);
  m_previewSample->setText(sampleExpression(current));
}

}  // namespace kiv

namespace kiv {

// Goes through the layout rather than the children of m_list, because old rows waiting for
// deletion are still children but have left the layout. Returns null when no language matches the
// search.
QPushButton* SettingsTabLanguage::firstListedLanguage() const {
  for (int i = 0; i < m_listColumn->count(); ++i) {
    if (auto* tile = qobject_cast<QPushButton*>(m_listColumn->itemAt(i)->widget())) return tile;
  }
  return nullptr;
}

// Handles plain Down and Enter in the search field and returns true to keep them from it. Other
// events go on to the base class.
bool SettingsTabLanguage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_search && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    QPushButton* first = firstListedLanguage();
    // The keypad flag is masked out because Enter on the number pad carries it, as arrow keys do
    // on macOS. With Shift, Ctrl or another modifier held, or with no row listed, the key is left
    // to the field.
    if (first && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (key->key() == Qt::Key_Down) {
        first->setFocus(Qt::TabFocusReason);
        // The row may lie outside the visible part of the page, so it is scrolled into view with a
        // margin of 8 pixels.
        ensureWidgetVisible(first, 8, 8);
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Takes the same path as a mouse click. That can replace the rows, so first is not used
        // afterwards.
        first->click();
        return true;
      }
    }
  }
  return SettingsTabPage::eventFilter(watched, event);
}

}  // namespace kiv
