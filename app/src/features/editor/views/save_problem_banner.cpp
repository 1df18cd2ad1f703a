/*
 * Shows a warning strip about failed saves, with a button for saving elsewhere. The constructor
 * makes the button once; setProblems then composes the message from its arguments alone, or hides
 * the strip when there are none.
 */
#include "kiv/app/features/editor/views/save_problem_banner.h"

#include <QHBoxLayout>

#include "kiv/app/core/document/editor_texts.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {

SaveProblemBanner::SaveProblemBanner(std::function<void()> onSaveElsewhere, QWidget* parent)
    : WarningStrip(parent) {
  setObjectName(QStringLiteral("save_problem_banner"));
  m_button = textButton(translatedEditorText("Save elsewhere…"), ButtonRole::text, std::move(onSaveElsewhere),
                        this, {.compact = true});
  row()->addWidget(m_button);
}

void SaveProblemBanner::setProblems(const std::optional<QString>& sheets, const QStringList& others,
                                    bool sheetsRetried) {
  if (!sheets && others.isEmpty()) {
    setVisible(false);
    return;
  }
  QStringList lines;
  if (sheets) lines << translatedEditorText("Your sheets are not saved:") + QLatin1Char(' ') + *sheets;
  lines << others;
  // The last line depends on the sheets first, so sheetsRetried has no effect without them: two
  // entries in others alone give three lines, ending in "Kiv keeps trying."
  if (!sheets) {
    lines << translatedEditorText("Kiv keeps trying.");
  } else if (sheetsRetried) {
    lines << translatedEditorText("Kiv keeps trying; closing will ask first.");
  } else {
    lines << translatedEditorText(
        "Kiv saves them again once this is mended and Kiv is started again; closing will ask first.");
  }
  // The button is offered only for unsaved sheets; problems in others alone show without it.
  m_button->setVisible(sheets.has_value());
  showMessage(lines.join(QLatin1Char('\n')));
}

}  // namespace kiv

#include "moc_save_problem_banner.cpp"
