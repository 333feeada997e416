// The program's OK and "ｷｬﾝｾﾙ" button row, wired to accept and reject the
// dialog that owns it. Interface thread only.
#pragma once

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* OkCancelButtons(QDialog* dialog);
