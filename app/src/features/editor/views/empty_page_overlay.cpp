/*
 * Fills an empty editor page with example lines drawn over the text area and, when start actions
 * were given, a panel of start buttons and recent files below them. The overlay object belongs to
 * the editor, while the hints and the panel are children of its viewport and go with that. Text
 * changes decide whether both are visible, metrics changes and viewport resizes decide where they
 * lie, and a language change replaces the hint texts and rebuilds the panel. A rebuilt panel has
 * to be placed and then shown or hidden, which refresh does in that order.
 */
#include "kiv/app/features/editor/views/empty_page_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/editor/views/editor_text_field.h"

namespace kiv {
namespace {

// Both strings are UTF-8 and are decoded in ghostHintTextsFor; sumWord is kept in capitals here
// but shown in lower case.
struct LanguageHints {
  const char* heading;
  const char* sumWord;
};

// Each interface language's heading and word for a sum, in the order of AppLanguage; the example
// line comes from the language itself.
constexpr std::array<LanguageHints, kAppLanguageCount> kLanguageHints = {{
    {"Try typing:", "SUM"},
    {"جرّب كتابة:", "SUM"},
    {"جرّب تكتب:", "SUM"},
    {"Essayez de taper :", "SOMME"},
    {"Prueba a escribir:", "SUMA"},
    {"Probieren Sie:", "SUMME"},
    {"Попробуйте ввести:", "SUM"},
    {"试着输入：", "SUM"},
    {"入力してみよう：", "SUM"},
    {"Thử gõ:", "SUM"},
    {"ลองพิมพ์:", "SUM"},
    {"Probeer te typen:", "SOM"},
    {"Prova att skriva:", "SUMMA"},
    {"Prøv at skrive:", "SUM"},
    {"Kokeile kirjoittaa:", "SUMMA"},
    {"Prøv å skrive:", "SUM"},
    {"Skúste napísať:", "SÚČET"},
    {"Spróbuj wpisać:", "SUMA"},
    {"Zkuste napsat:", "SOUČET"},
    {"Спробуйте ввести:", "SUM"},
}};

constexpr double kSideInset = 12;
constexpr double kDotSize = 4;

}  // namespace

GhostHintTexts ghostHintTextsFor(AppLanguage language) {
  // Rows are found by position alone, so a new language needs its row at the matching place. A
  // position past the table takes the last row instead of reading beyond it.
  const LanguageHints& chosen = kLanguageHints[std::min(languagePosition(language), kAppLanguageCount - 1)];
  // Lowering happens after decoding, so accented capitals change too: "SOUČET" becomes "souček"
  // with its last letter t, that is "součet".
  return GhostHintTexts{QString::fromUtf8(chosen.heading),
                        {sampleExpression(language), QStringLiteral("price = $120 + 15%"),
                         QStringLiteral("rent = 1800 EUR in USD"),
                         QStringLiteral("roi(gain, cost) = (gain - cost) / cost * 100"),
                         QString::fromUtf8(chosen.sumWord).toLower()}};
}

void GhostHints::setTexts(GhostHintTexts texts) {
  m_texts = std::move(texts);
  update();
}

GhostHints::GhostHints(EditorTextField& editor, GhostHintTexts texts)
    : QWidget(editor.viewport()), m_editor(&editor), m_texts(std::move(texts)) {
  // The hints cover the whole viewport, so without this they would take the clicks meant for the
  // text field beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("ghost_hints"));
}

void GhostHints::paintEvent(QPaintEvent* /*event*/) {
  if (!m_editor) return;
  const AppTokens tokens = AppTokens::current();
  const double fontSize = m_editor->fontSize();
  const double lineHeight = m_editor->lineHeight();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  TextStyle style = tokens.editorCode(fontSize);
  style.weight = 600;
  QColor headingColor = tokens.textMuted();
  headingColor.setAlpha(180);
  painter.setFont(style.font());
  painter.setPen(headingColor);
  double top = RowGrid::kTopInset;
  painter.drawText(QRectF(kSideInset, top, width() - 2 * kSideInset, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_texts.heading);
  // With a line height of 20 the heading takes 0 to 20 below the top inset, the first example
  // starts at 24, and each further one starts 24 lower.
  top += lineHeight + 2;

  style.weight = 400;
  const QFont itemFont = style.font();
  const QFontMetricsF metrics(itemFont);
  QColor itemColor = tokens.textMuted();
  itemColor.setAlpha(140);
  for (const QString& example : m_texts.examples) {
    top += 2;
    const QRectF row(kSideInset, top, width() - 2 * kSideInset, lineHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.textMuted());
    painter.drawEllipse(QRectF(row.left() + 4, row.center().y() - kDotSize / 2, kDotSize, kDotSize));
    painter.setFont(itemFont);
    painter.setPen(itemColor);
    // The text starts 12 right of the row's edge: 4 before the dot, 4 for the dot and 4 after it.
    // Eliding to this box's width makes a long example end in an ellipsis in a narrow pane.
    const QRectF textBox = row.adjusted(4 + kDotSize + 4, 0, 0, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(example, Qt::ElideRight, textBox.width()));
    top += lineHeight + 2;
  }
}

namespace {}  // namespace

StartPanel::StartPanel(EditorStartActions actions, const QStringList& recentFiles, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("start_panel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(textLabel(translatedEditorText("Or start from"), TextRole::muted, {.size = 12}, this));
  column->addSpacing(8);

  // The chips wrap onto a further row where the pane is too narrow for all four.
  auto* chipRow = new QWidget(this);
  chipRow->setObjectName(QStringLiteral("start_chips"));
  auto* chips = new FlowLayout(chipRow, 8, 8);
  chips->setContentsMargins(0, 0, 0, 0);
  struct Chip {
    const char* key;
    const char* label;
    QIcon icon;
    std::function<void()> action;
  };
  const Chip chipList[] = {
      {"start_quick", "Quick Start", graduationCapIcon(), actions.onQuickStart},
      {"start_samples", "Samples", openBookIcon(), actions.onSamples},
      {"start_open", "Open file…", folderOpenIcon(), actions.onOpenFile},
      {"start_guide", "Guide", menuBookIcon(), actions.onGuide},
  };
  for (const Chip& chip : chipList) {
    chips->addWidget(textButton(translatedEditorText(chip.label), ButtonRole::secondary, chip.action, this,
                                {.icon = chip.icon, .objectName = QString::fromLatin1(chip.key)}));
  }
  column->addWidget(chipRow);

  if (!recentFiles.isEmpty()) {
    column->addSpacing(16);
    column->addWidget(textLabel(translatedEditorText("Recent files"), TextRole::muted, {.size = 12}, this));
    column->addSpacing(4);
    // A list shorter than the limit is taken whole; the first entries are the ones kept.
    for (const QString& path : recentFiles.mid(0, kRecentFilesShown)) {
      AppButtonOptions options;
      options.label = path;
      options.icon = fileIcon();
      // The row keeps its own copies of the handler and the path, since the actions parameter and
      // the loop's list end with the constructor. An empty handler is not wrapped, because calling
      // it would throw.
      if (actions.onOpenRecent) options.onPressed = [open = actions.onOpenRecent, path] { open(path); };
      options.variant = AppButtonVariant::ghost;
      options.compact = true;
      auto* row = new AppButton(options, this);
      row->setObjectName(QStringLiteral("start_recent"));
      column->addWidget(row, 0, Qt::AlignLeft);
    }
  }
  // The panel reaches down to the viewport's bottom; the stretch takes the spare height, so the
  // rows stay together at the top.
  column->addStretch(1);
}

EmptyPageOverlay::EmptyPageOverlay(EditorTextField& editor, std::optional<EditorStartActions> startActions,
                                   std::function<QStringList()> recentFiles)
    : QObject(&editor),
      m_editor(&editor),
      m_viewport(editor.viewport()),
      m_actions(std::move(startActions)),
      m_recentFiles(std::move(recentFiles)) {
  m_hints = new GhostHints(editor, ghostHintTextsFor(LocaleController::instance().currentLanguage()));
  editor.viewport()->installEventFilter(this);
  connect(&editor, &QTextEdit::textChanged, this, &EmptyPageOverlay::update);
  connect(&editor, &EditorTextField::metricsChanged, this, &EmptyPageOverlay::place);
  connect(&LocaleController::instance(), &LocaleController::changed, this,
          &EmptyPageOverlay::languageChanged);
  // Comes last because it places and shows the hints, which must exist by then.
  refresh();
}

void EmptyPageOverlay::languageChanged() {
  m_hints->setTexts(ghostHintTextsFor(LocaleController::instance().currentLanguage()));
  // The panel's labels are translated when it is built, so it is built anew rather than
  // relabelled.
  refresh();
}

bool EmptyPageOverlay::isShown() const {
  // Asks for the hints' own state: they count as shown on an empty page even while the editor's
  // window is not on screen, where isVisible would say false.
  return m_hints && !m_hints->isHidden();
}

// Null once the EditorTextField part of the editor is destroyed, even if its base parts still
// exist. Signals and viewport events can arrive in that time, so callers check the result before
// using the editor.
EditorTextField* EmptyPageOverlay::liveEditor() const {
  // The meta-object of an object being destroyed is that of the class whose destructor runs.
  return qobject_cast<EditorTextField*>(m_editor.data());
}

// Reads the recent files again each time, so the new panel lists the current ones. The panel is
// created after the hints and therefore lies above them.
void EmptyPageOverlay::refresh() {
  delete m_panel;
  EditorTextField* editor = liveEditor();
  if (m_actions && editor) {
    m_panel = new StartPanel(*m_actions, m_recentFiles ? m_recentFiles() : QStringList(), editor->viewport());
  }
  place();
  update();
}

void EmptyPageOverlay::place() {
  const EditorTextField* editor = liveEditor();
  if (!editor) return;
  const QSize area = editor->viewport()->size();
  m_hints->setGeometry(0, 0, area.width(), area.height());
  if (m_panel) {
    // Leaves room for the heading and five examples. At line height 20 those end 140 below the top
    // inset and the panel starts at 156.
    const int top = qRound(editor->lineHeight() * 7 + RowGrid::kTopInset + 16);
    const int side = qRound(kSideInset);
    // Clamped because a small pane would give negative sizes: a width of 20 less two sides of 12
    // is -4, which becomes 0.
    m_panel->setGeometry(side, top, std::max(0, area.width() - 2 * side), std::max(0, area.height() - top));
  }
}

void EmptyPageOverlay::update() {
  const EditorTextField* editor = liveEditor();
  if (!editor) return;
  const bool empty = editor->document()->isEmpty();
  m_hints->setVisible(empty);
  if (m_panel) m_panel->setVisible(empty);
  // Setting an already visible widget visible does not repaint it, so the repaint is asked for
  // here.
  if (empty) m_hints->update();
}

bool EmptyPageOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (!m_viewport || watched != m_viewport) return QObject::eventFilter(watched, event);
  if (!liveEditor()) {
    // The editor is going (its viewport goes after it): nothing is watched any more.
    watched->removeEventFilter(this);
    return false;
  }
  // The viewport already has its new size when this event arrives, so place can read it; the event
  // then goes on to the viewport as usual.
  if (event->type() == QEvent::Resize) place();
  return QObject::eventFilter(watched, event);
}

}  // namespace kiv

#include "moc_empty_page_overlay.cpp"
