#include "driver/base/ZR_DayLog.h"

#include <cstring>

CZR_DayLog* g_pLog;
CZR_DayLog* g_pErrLog;

namespace {

// The longest text made from the folder is an attachment's path in angle brackets.
constexpr size_t kMaxFolder = MAX_PATH - sizeof "<\\YYYYMMDD\\HHMMSSmmm.dat>";

// In some code pages the second byte of a character can have the value of a backslash.
char* FindBackslash(char* psz)
{
    while (*psz && *psz != '\\')
        psz = CharNextA(psz);
    return *psz ? psz : nullptr;
}

void WriteText(const UniqueHandle& file, const char* szText)
{
    WriteBytes(file.get(), szText, lstrlenA(szText));
}

} // namespace

CZR_DayLog::CZR_DayLog(const char* szFolder)
{
    if (std::strlen(szFolder) > kMaxFolder)
        return;

    lstrcpyA(m_szFolder, szFolder);
    if (FindBackslash(m_szFolder))
        CreateFolders();
    else
        m_szFolder[0] = '\0';
}

void CZR_DayLog::CreateFolders()
{
    char* pszRest = FindBackslash(m_szFolder) + 1; // the drive is never created
    while (char* pszEnd = FindBackslash(pszRest)) {
        *pszEnd = '\0';
        CreateDirectoryA(m_szFolder, nullptr);
        *pszEnd = '\\';
        pszRest = pszEnd + 1;
    }
    if (*pszRest)
        CreateDirectoryA(m_szFolder, nullptr);
}

void CZR_DayLog::Write(const char* szText, const void* pData, DWORD cbData)
{
    if (!szText || !m_szFolder[0])
        return;

    SYSTEMTIME now;
    GetSystemTime(&now);

    char szDay[MAX_PATH];
    char szLogPath[MAX_PATH];
    char szAttachmentPath[MAX_PATH];
    wsprintfA(szDay, "%s\\%04d%02d%02d", m_szFolder, now.wYear, now.wMonth, now.wDay);
    wsprintfA(szLogPath, "%s.log", szDay);
    wsprintfA(szAttachmentPath, "%s\\%02d%02d%02d%03d.dat", szDay, now.wHour, now.wMinute, now.wSecond,
              now.wMilliseconds);
    if (pData)
        CreateDirectoryA(szDay, nullptr);

    const Locked lock(m_cs);
    const UniqueHandle log = OpenReadWrite(szLogPath, 0, OPEN_ALWAYS);
    if (!log)
        return;

    UniqueHandle attachment;
    if (pData && cbData != 0) {
        attachment = OpenReadWrite(szAttachmentPath, 0, OPEN_ALWAYS);
        if (!attachment)
            return;
    }

    char szLine[MAX_PATH];
    wsprintfA(szLine, "\n[%04d/%02d/%02d %02d:%02d:%02d %3d]\n\t", now.wYear, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond, now.wMilliseconds);
    SetFilePointer(log.get(), 0, nullptr, FILE_END);
    WriteText(log, szLine);
    WriteText(log, szText);

    if (attachment) {
        wsprintfA(szLine, "<%s>", szAttachmentPath);
        WriteText(log, szLine);
        WriteBytes(attachment.get(), pData, cbData);
        SetEndOfFile(attachment.get()); // an earlier attachment of the same millisecond may have been longer
    }
}
