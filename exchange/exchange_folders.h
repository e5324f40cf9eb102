#pragma once
// The synchronisation tool's folders and the program's own.
#include <string>

inline const std::string kInboxFolder = "C:\\Quorta Sincronizador\\Arquivos Recebidos";
inline const std::string kReceivedBackupFolder = "c:\\bkp\\ArqZibaltos";
