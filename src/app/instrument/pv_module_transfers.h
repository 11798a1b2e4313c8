#pragma once
// The PV module dialog's Receive and Send, carried out over the program's instrument link.

namespace kor::app {

class TfrmMainForm;
class TfrmPVModuls;

void connectPvModuleTransfers(TfrmPVModuls& dialog, TfrmMainForm& main);

}  // namespace kor::app
