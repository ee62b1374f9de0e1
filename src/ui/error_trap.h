// The error trap of a procedure: its steps are numbered 100, 102, ...; a step that
// throws shows the "Application Error" box with the procedure's location tag and the
// step's number, and the procedure then goes on with its next step.
//
//   ErrorTrap trap(dialogs, this, LocationTag("Form1", "PushButton2_Click"));
//   trap.Step(100, [&] { ... });
//   if (!trap.Step(102, [&] { ... })) { /* that step failed and was reported */ }
//
// Code inside a step reports a failure by throwing (Fail() below, or any
// std::exception); expected failures that have their own message are not thrown.
#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include <QString>

class QWidget;

namespace tessaline {

class Dialogs;

// The address the error box asks a screenshot to be e-mailed to, as the build was
// given it (TESSALINE_SUPPORT_ADDRESS): a distributor's support address, or empty.
extern const char* const kSupportAddress;
// Whom the error box names after "Please email screenshot of this message to ": the
// support address, or without one a phrase that reads right without an address.
extern const char* const kSupportRecipient;
inline constexpr char kErrorBoxCaption[] = "Application Error";

// "in Lumivex2021/08/31.Form1.Form_Load ": module prefix, object, procedure, one space.
QString LocationTag(const QString& object, const QString& procedure,
                    const QString& modulePrefix = QStringLiteral("Lumivex2021/08/31"));

// The text of the error box: description, CR LF, location tag, "at line ", step,
// CR CR, and the request to e-mail a screenshot to kSupportRecipient.
QString ErrorBoxText(const QString& description, const QString& locationTag, int step);

// Throws a failure with this description, for the enclosing step to report.
[[noreturn]] void Fail(const QString& description);

class ErrorTrap {
 public:
  ErrorTrap(Dialogs& dialogs, QWidget* owner, QString locationTag);

  // Runs one step. True when it ran through; false when it threw and was reported.
  template <class StepBody>
  bool Step(int number, StepBody&& body) {
    try {
      std::forward<StepBody>(body)();
      return true;
    } catch (const std::exception& failure) {
      Report(number, QString::fromUtf8(failure.what()));
    } catch (...) {
      Report(number, QStringLiteral("Unexpected failure"));
    }
    return false;
  }

  // Shows the error box for a failure of step number.
  void Report(int number, const QString& description);

  const QString& Tag() const { return tag_; }

 private:
  Dialogs& dialogs_;
  QWidget* owner_;
  QString tag_;
};

}  // namespace tessaline
