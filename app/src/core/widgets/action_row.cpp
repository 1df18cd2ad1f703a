/*
 * Keeps two wrapping groups of controls in one grid and switches between a one-line and a two-line
 * arrangement. Each added control and each resize leads to the same width check, which moves the
 * groups only when its answer changes.
 */
#include "kiv/app/core/widgets/action_row.h"

#include <QGridLayout>

#include "kiv/app/core/widgets/flow_layout.h"

namespace kiv {

ActionRow::ActionRow(QWidget* parent, int spacing)
    : QWidget(parent),
      m_leading(new QWidget(this)),
      m_trailing(new QWidget(this)),
      m_leadingFlow(new FlowLayout(m_leading, spacing, spacing)),
      m_trailingFlow(new FlowLayout(m_trailing, spacing, spacing)),
      m_grid(new QGridLayout(this)),
      m_spacing(spacing) {
  m_grid->setContentsMargins(0, 0, 0, 0);
  m_grid->setHorizontalSpacing(spacing);
  m_grid->setVerticalSpacing(spacing);
  m_grid->setColumnStretch(0, 1);
  // This start matches m_stacked being false, so place() can return early until the groups must
  // stack.
  m_grid->addWidget(m_leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  m_grid->addWidget(m_trailing, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
}

void ActionRow::addLeading(QWidget* control) {
  m_leadingFlow->addWidget(control);
  // A new control can widen its group past the room left without any resize of the row.
  place();
}

void ActionRow::addTrailing(QWidget* control) {
  m_trailingFlow->addWidget(control);
  place();
}

void ActionRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ActionRow::place() {
  // Side by side only when both groups get every width they ask for, so the row never asks for
  // more than it has.
  const int leading = m_leadingFlow->sizeHint().width();
  const int trailing = m_trailingFlow->sizeHint().width();
  // An empty group never causes stacking. With spacing 8, groups of 200 and 100 need 308: they
  // stack at 307 and stay side by side at 308.
  const bool stacked = leading > 0 && trailing > 0 && leading + m_spacing + trailing > contentsRect().width();
  if (stacked == m_stacked) return;
  m_stacked = stacked;
  m_grid->removeWidget(m_leading);
  m_grid->removeWidget(m_trailing);
  if (stacked) {
    // Spanning both columns gives each group the whole row width before it wraps.
    m_grid->addWidget(m_leading, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_trailing, 1, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
  } else {
    m_grid->addWidget(m_leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_trailing, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

}  // namespace kiv

#include "moc_action_row.cpp"
