#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "support/test_registry.h"

// The Qt Test classes of one folder share one program, so the folder's sources are compiled and
// linked once; each test class still runs in a process of its own, named on the command line:
//   kiv_app_editor_tests DocumentTabsTest [Qt Test options]
// A source ends with KIV_TEST_MAIN(Class) (a widgets application) or KIV_TEST_GUILESS_MAIN(Class)
// (a core application) where a lone program would have QTEST_MAIN or QTEST_GUILESS_MAIN.
namespace kiv::test {

template <class Application, class TestObject>
int runTestClass(int argc, char** argv, const char* source_path) {
  QTest::Internal::callInitMain<TestObject>();
  Application app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestObject test_object;
  QTest::setMainSourcePath(source_path);
  return QTest::qExec(&test_object, argc, argv);
}

}  // namespace kiv::test

#define KIV_TEST_CLASS_MAIN(Application, TestObject)                                                       \
  namespace {                                                                                              \
  const bool kivRegistered##TestObject = ::kiv::test::registerTestClass(#TestObject, [](int c, char** v) { \
    return ::kiv::test::runTestClass<Application, TestObject>(c, v, __FILE__);                             \
  });                                                                                                      \
  }

#define KIV_TEST_MAIN(TestObject) KIV_TEST_CLASS_MAIN(QApplication, TestObject)
#define KIV_TEST_GUILESS_MAIN(TestObject) KIV_TEST_CLASS_MAIN(QCoreApplication, TestObject)
