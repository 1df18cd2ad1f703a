#pragma once

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"

// A window for the function windows to open over, a library in a temporary folder with an engine
// that takes everything, and an evaluation that answers from the text: each line's result is
// "r:" and the line, a line holding "bad" is an error, a line of lineErrors is an error with its
// message, and every evaluation takes 42 µs.
struct StudioRig {
  QTemporaryDir dir;
  QWidget window;
  std::unique_ptr<kiv::FunctionStore> store;
  QStringList evaluated;               // the texts handed to the evaluation, in order
  std::optional<QString> failure;      // the evaluation fails with this text while set
  QStringList inserted;                // what the windows inserted
  QHash<QString, QString> lineErrors;  // a line → the error the evaluation answers for it

  // folder: where functions.json lives; a folder that cannot be created makes every write fail.
  explicit StudioRig(std::optional<QString> folder = std::nullopt) {
    kiv::FunctionEngine engine;
    engine.listFunctions = [] { return std::string(R"({"functions":[]})"); };
    engine.deleteFunction = [](const std::string&) {};
    engine.importFunctions = [](const std::string&) { return true; };
    store = std::make_unique<kiv::FunctionStore>(engine, folder.value_or(dir.path()));
    store->initialize();
    window.resize(1100, 800);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
  }

  kiv::StudioServices services() {
    kiv::StudioServices services;
    services.store = store.get();
    services.evaluate = [this](const QString& text,
                               const QString&) -> kiv::Expected<kiv::DocumentEvaluationResultDto, QString> {
      evaluated << text;
      if (failure) return kiv::unexpected(*failure);
      kiv::DocumentEvaluationResultDto result;
      const QStringList lines = text.split(QLatin1Char('\n'));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        kiv::LineResultDto line;
        line.line_index = uint64_t(i);
        if (lineErrors.contains(lines.at(i))) {
          line.is_error = true;
          line.error_message = kiv::wireText(lineErrors.value(lines.at(i)));
        } else if (lines.at(i).contains(QLatin1String("bad"))) {
          line.is_error = true;
          line.error_message = "Evaluation error: bad";
        } else {
          line.result = kiv::wireText(QStringLiteral("r:") + lines.at(i));
        }
        result.lines.push_back(line);
      }
      result.metrics.eval_micros = 42;
      return result;
    };
    return services;
  }

  kiv::InsertCallback recorder() {
    return [this](const QString& text) { inserted << text; };
  }

  // A library of exactly these functions.
  void setLibrary(const QList<kiv::SavedFunction>& functions) {
    while (!store->allFunctions().isEmpty()) store->deleteFunction(store->allFunctions().first().id);
    for (auto it = functions.rbegin(); it != functions.rend(); ++it) store->addFunction(*it);
  }

  QStringList toasts() const {
    QStringList messages;
    for (kiv::ToastWidget* toast : window.findChildren<kiv::ToastWidget*>())
      if (!toast->isDismissed()) messages << toast->message();
    return messages;
  }
  bool anyErrorToast() const {
    for (kiv::ToastWidget* toast : window.findChildren<kiv::ToastWidget*>())
      if (toast->isError()) return true;
    return false;
  }
};

inline kiv::SavedFunction studioFunction(const QString& name, QStringList parameters, const QString& body,
                                         const QString& category = QStringLiteral("Custom"),
                                         bool builtIn = false, const QString& description = {}) {
  const QDateTime now = QDateTime::currentDateTime();
  return kiv::SavedFunction{
      QStringLiteral("fn_") + name, name, parameters, body, description, category, builtIn, now, now};
}

// Keys typed into a field that takes the focus first, as a person would.
inline void typeInto(QWidget* field, const QString& text) {
  field->setFocus();
  QTest::keyClicks(field, text);
}

// A press of the button with the mouse, as a person would.
inline void clickButton(QAbstractButton* button) {
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

inline QStringList namesOf(const QList<kiv::SavedFunction>& functions) {
  QStringList names;
  for (const kiv::SavedFunction& f : functions) names << f.name;
  return names;
}
