#pragma once
// The synchronisation tool's folders and the program's own.
#include <string>

inline const std::string kInboxFolder = "C:\\Quorta Sincronizador\\Arquivos Recebidos";
inline const std::string kReceivedBackupFolder = "c:\\bkp\\ArqZibaltos";
inline const std::string kOutboxFolder = "C:\\Quorta Sincronizador\\Arquivos Para Envio";
inline const std::string kExportFile = "C:\\Quorta Sincronizador\\Arquivos Para Envio\\Zibalto.TXT";
// Created by every export and left empty.
inline const std::string kExportBackupFolder = "C:\\bkp\\Zibalto";
