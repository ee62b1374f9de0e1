#include "ui/error_trap.h"

#include "ui/dialogs.h"

namespace tessaline {

namespace {
// From the build (src/ui/CMakeLists.txt): empty unless a distributor gives their own.
constexpr char kConfiguredAddress[] = TESSALINE_SUPPORT_ADDRESS;
}  // namespace

const char* const kSupportAddress = kConfiguredAddress;
const char* const kSupportRecipient = kConfiguredAddress[0] != '\0' ? kConfiguredAddress
                                                                    : "the person who supports Tessaline for you";

QString LocationTag(const QString& object, const QString& procedure, const QString& modulePrefix) {
  return QStringLiteral("in ") + modulePrefix + QLatin1Char('.') + object + QLatin1Char('.') + procedure +
         QLatin1Char(' ');
}

QString ErrorBoxText(const QString& description, const QString& locationTag, int step) {
  return description + QStringLiteral("\r\n") + locationTag + QStringLiteral("at line ") + QString::number(step) +
         QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
         QString::fromUtf8(kSupportRecipient);
}

void Fail(const QString& description) { throw std::runtime_error(description.toStdString()); }

ErrorTrap::ErrorTrap(Dialogs& dialogs, QWidget* owner, QString locationTag)
    : dialogs_(dialogs), owner_(owner), tag_(std::move(locationTag)) {}

void ErrorTrap::Report(int number, const QString& description) {
  dialogs_.MessageBox(owner_, ErrorBoxText(description, tag_, number), QLatin1String(kErrorBoxCaption),
                      MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace tessaline
