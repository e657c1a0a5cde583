#pragma once

class QCoreApplication;

// Installs the toolkit's own Japanese texts (standard buttons such as はい, いいえ, キャンセル,
// and its file dialogs), so they match the program's. False when they are not installed here;
// the toolkit then keeps its English texts.
bool InstallToolkitTranslations(QCoreApplication& application);
