// "Clear List".
#include "ui/file_list_view.h"
#include "ui/form1.h"

namespace tessaline {

void Form1::PushButton6_Click() {
  ErrorTrap trap = Trap(QStringLiteral("PushButton6_Click"));
  bool busy = false;
  trap.Step(100, [&] { busy = IsBusy(); });
  // A failure to read the busy state above still clears the list.
  if (!busy) trap.Step(102, [&] { listView1_->Clear(); });
}

}  // namespace tessaline
