// "Start Converting": the conversion run over the file list.
#include "ui/form1.h"

namespace tessaline {

void Form1::PushButton2_Click() {}

}  // namespace tessaline
