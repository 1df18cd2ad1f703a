#pragma once

#include <QFrame>
#include <functional>

#include "kiv/app/core/functions/saved_function.h"

namespace kiv {

class AppButton;

// What a card's actions ask the studio to do with its function.
struct FunctionCardActions {
  std::function<void(const QString& text)> insert;
  std::function<void(const SavedFunction&)> select;
  std::function<void(const SavedFunction&)> copy;
  std::function<void(const SavedFunction&)> duplicate;
  std::function<void(const SavedFunction&)> edit;
  std::function<void(const SavedFunction&)> remove;
};

// One function of the studio's list: name, parameters, tags, description, definition and actions.
// A press selects it, a double press inserts its call with the parameter names (a constant's bare
// name, as a sheet reads it).
class FunctionCard : public QFrame {
  Q_OBJECT

 public:
  FunctionCard(const SavedFunction& function, bool selected, FunctionCardActions actions,
               QWidget* parent = nullptr);

  const SavedFunction& function() const { return m_function; }
  bool isSelected() const { return m_selected; }
  // The action buttons by their tooltip or label: "Insert Call", "Insert Def", "Test Live",
  // "copy", "duplicate", "edit", "delete"; none when the card has no such button.
  AppButton* button(const QString& name) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  SavedFunction m_function;
  bool m_selected;
  FunctionCardActions m_actions;
};

}  // namespace kiv
