// The sheet's COM surface, its registration and its trace.
#include "platform/Hid.h"
#include "tests/Registration.h"
#include "tests/sheet/SheetFixture.h"

#include <shlwapi.h>

#include <thread>

namespace {

const std::string kClassKey = "CLSID\\{A4C82F17-5E93-4B6D-9F08-2E71C5D4B3A9}";

using Trace = SheetModule;
using Server = SheetModule;
using Sheet = SheetModule;

TEST_F(Trace, CutsATextAt511Characters)
{
    output.Take();
    for (const size_t length : {511, 600}) {
        Dbg_Trace("%d%s", 7, std::string(length - 1, 'x').c_str());
        EXPECT_EQ(output.Take(), Texts{"7" + std::string(510, 'x')});
    }
}

thread_local const char* t_traced;

TEST_F(Trace, KeepsTheTextsOfTwoThreadsApart)
{
    std::atomic<int> garbled = 0;
    {
        const auto compare = REDIRECT(OutputDebugStringA, [&](auto, const char* text) {
            SwitchToThread();
            garbled += std::strcmp(text, t_traced) != 0;
        });
        const auto trace = [](const char* text) {
            t_traced = text;
            for (int n = 0; n < 500; ++n)
                Dbg_Trace("%s", text);
        };
        const std::jthread first(trace, "one thread");
        const std::jthread second(trace, "and the other");
    }
    EXPECT_EQ(garbled, 0);
}

TEST_F(Trace, ShowsTheLastErrorWhenTheSystemHasATextForIt)
{
    Texts shown;
    const auto box = REDIRECT(MessageBoxA, [&](auto, HWND, const char* text, const char* caption, UINT) {
        shown.push_back(caption + std::string(": ") + text);
        return IDOK;
    });
    for (const DWORD error : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{0x2FFFFFFF}}) {
        SetLastError(error);
        Dbg_LastError();
    }
    EXPECT_THAT(shown, testing::ElementsAre(testing::StartsWith("Error: File not found")));
}

TEST_F(Server, StaysLoadedForAFactoryALockOrASheet)
{
    auto factory = SheetFactory();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->LockServer(TRUE);
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    SheetFactory()->LockServer(FALSE);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    auto sheet = NewSheet();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(sheet.release()->Release(), 0u);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Server, RefusesWhatItDoesNotOfferAndKeepsNothingOfIt)
{
    void* object = &object;
    const auto expectRefusal = [&](HRESULT result, HRESULT expected, const char* lastTrace) {
        EXPECT_EQ(result, expected);
        EXPECT_EQ(std::exchange(object, &object), nullptr);
        EXPECT_THAT(output.Take(), Contains(lastTrace));
    };
    expectRefusal(DllGetClassObject(GUID_NULL, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE,
                  "Exit: DllGetClassObject() CLASS_E_CLASSNOTAVAILABLE");
    expectRefusal(DllGetClassObject(CLSID_GameCtrlPropSheet, IID_IUnknown, &object), E_NOINTERFACE,
                  "Exit: DllGetClassObject() E_NOINTERFACE");

    auto factory = SheetFactory();
    expectRefusal(factory->CreateInstance(factory.get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION,
                  "Entry: CServerClassFactory::CreateInstance()");
    expectRefusal(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE,
                  "Exit: CServerClassFactory::CreateInstance()");

    for (auto [turn, trace] :
         {std::pair{0, "Unable to allocate m_pdigcPageInfo\n"}, {1, "Unable to allocate m_wszSheetCaption\n"}}) {
        const auto failure = REDIRECT(LocalAlloc, [turn = turn](auto real, auto... args) mutable {
            return turn-- == 0 ? nullptr : real(args...);
        });
        expectRefusal(factory->CreateInstance(nullptr, IID_IUnknown, &object), E_OUTOFMEMORY, trace);
    }
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Server, SurvivesTheFailureOfAnyAllocation)
{
    const auto mute = MuteDebugOutput();
    std::vector<std::string> outcomes;
    for (int allocation = 0; allocation < 7; ++allocation) {
        ComPtr<IClassFactory> factory;
        ComPtr<IDIGameCntrlPropSheet> sheet;
        DIGCSHEETINFO* info = nullptr;
        const auto failure = FailAllocation(allocation);
        HRESULT result = DllGetClassObject(CLSID_GameCtrlPropSheet, IID_IClassFactory, factory.put_void());
        if (factory)
            result = factory->CreateInstance(nullptr, IID_IDIGameCntrlPropSheet, sheet.put_void());
        if (sheet)
            result = sheet->GetSheetInfo(&info);
        outcomes.push_back(result == E_OUTOFMEMORY ? "refused" : info->lpwszSheetCaption[0] ? "whole" : "no caption");
    }
    // The factory, the sheet, three class records, the caption's buffer and an interface's path.
    EXPECT_EQ(outcomes, (Texts{"refused", "refused", "whole", "whole", "whole", "no caption", "whole"}));
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Server, AnswersANullOutPointerWithAnError)
{
    const auto factory = SheetFactory();
    const auto sheet = NewSheet<CDIGameCntrlPropSheet_X>();
    const std::vector results = {DllGetClassObject(CLSID_GameCtrlPropSheet, IID_IClassFactory, nullptr),
                                 factory->QueryInterface(IID_IUnknown, nullptr),
                                 factory->CreateInstance(nullptr, IID_IUnknown, nullptr),
                                 sheet->QueryInterface(IID_IUnknown, nullptr),
                                 sheet->GetSheetInfo(nullptr),
                                 sheet->GetPageInfo(nullptr),
                                 sheet->GetDevice(nullptr),
                                 sheet->GetJoyConfig(nullptr)};
    EXPECT_THAT(results, testing::Each(E_POINTER));
}

TEST_F(Server, RegistersItsClassAndRemovesItAgain)
{
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    ExpectRegistrationToReportRefusals(kClassKey, 4, 3);

    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(ClassValue(kClassKey + "\\InProcHandler32"), "gchand.dll");
    EXPECT_EQ(ClassValue(kClassKey + "\\InProcServer32"), ProgramPath());
    EXPECT_EQ(ClassValue(kClassKey + "\\InProcServer32", "ThreadingModel"), "Apartment");
    {
        const auto refusal = REDIRECT(SHDeleteKeyA, ANSWER(ERROR_ACCESS_DENIED));
        EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    }
    {
        // Taken for Windows 9x, it asks for the one key, which this system refuses while there are subkeys.
        const auto unknown = REDIRECT(GetVersionExA, ANSWER(FALSE));
        EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    }
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(HasClassKey(kClassKey));
    EXPECT_EQ(DllUnregisterServer(), S_OK);
}

TEST_F(Sheet, DescribesItselfAndTwoPages)
{
    const auto sheet = NewSheet();
    EXPECT_EQ(sheet->GetID(), 0xFFFF);
    sheet->SetID(3);
    EXPECT_EQ(sheet->GetID(), 3);
    EXPECT_EQ(output.Take().back(), "CDIGameCntrlPropSheet_X::SetID(). nID=3");

    DIGCSHEETINFO* info = nullptr;
    DIGCPAGEINFO* pages = nullptr;
    ASSERT_EQ(sheet->GetSheetInfo(&info), S_OK);
    ASSERT_EQ(sheet->GetPageInfo(&pages), S_OK);
    EXPECT_EQ(info->dwSize, sizeof *info);
    EXPECT_STREQ(info->lpwszSheetCaption, L"Usb Joystick");
    ASSERT_EQ(info->nNumPages, 2);
    for (const int n : {0, 1}) {
        EXPECT_EQ(pages[n].dwSize, sizeof *pages);
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(pages[n].lpwszTemplate), 1063u - n);
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(pages[n].lpwszPageIcon), 108u);
    }
    for (const int icon : {105, 108, 200, 201})
        EXPECT_NE(LoadIconA(g_hModule, MAKEINTRESOURCEA(icon)), nullptr) << icon;
}

TEST_F(Sheet, NamesTheHidInterfacesUpToTheFirstMatchAndClosesThem)
{
    const VirtualPad pad;
    const HandleCount handles;
    NewSheet();
    const Texts traces = output.Take();
    EXPECT_THAT(traces, Contains(pad.Path()));
    EXPECT_THAT(traces, Contains("HookDLL: ").Times(testing::Gt(1))); // Wine has a keyboard and a mouse

    const auto match = REDIRECT(HidD_GetAttributes, [](auto, HANDLE, HIDD_ATTRIBUTES* attributes) {
        *attributes = {sizeof *attributes, 0x0D4C, 0x0111, 0};
        return TRUE;
    });
    const auto open =
        REDIRECT(CreateFileA, [&](auto real, auto, auto... args) { return real(pad.Path().c_str(), args...); });
    NewSheet();
    EXPECT_THAT(output.Take(), Contains("HookDLL: ").Times(1));
    EXPECT_EQ(handles.Live(), 0);
}

} // namespace
