#pragma once

#include "driver/base/ZR_Object.h"
#include "platform/Lock.h"

// A log kept as one file for each UTC day. It holds no file open, and every failure is silent.
class CZR_DayLog : public CZR_Object {
public:
    // Creates the folder and those above it. With a text that has no backslash, or leaves no room for the file
    // names, the log creates nothing and writes nothing.
    explicit CZR_DayLog(const char* szFolder);

    // Appends an entry. Data, if any, goes into an attachment file of its own, which the entry names.
    virtual void Write(const char* szText, const void* pData, DWORD cbData);

private:
    void CreateFolders();

    CriticalSection m_cs;
    char m_szFolder[MAX_PATH] = "";
};

// The process-wide logs, owned by DllMain. Null when there was no memory for them.
extern CZR_DayLog* g_pLog;
extern CZR_DayLog* g_pErrLog;
