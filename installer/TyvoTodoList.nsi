; Setup of Tyvo To-do List for one bitness of the programs: the 32-bit build (the default) or the
; 64-bit one. Built by installer/CMakeLists.txt:
;
;   makensis -DBITS=64 -DVERSION=1.5 -DDISTDIR=dist/win64 -DOUTFILE=dist/setup.exe
;            -DPICTURES=installer/pictures -DICON=resources/TyvoTodoList.ico TyvoTodoList.nsi
;
; It installs TyvoTodoList.exe, tyvoquit.exe and the help file (when the build made one) into a
; folder under Program Files, adds a Start menu entry and registers the uninstaller with Windows.
; A running instance is asked to save its list and end (tyvoquit) before any file is replaced or
; removed. The uninstaller leaves the user's lists and settings alone. Both run silently with /S.

Unicode true
!if ${BITS} == 64
    Target amd64-unicode
!endif
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh

!define PRODUCT "Tyvo To-do List"
!define COMPANY "Quenby Software"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TyvoTodoList"
!define UNINSTALLER "Uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; The program holds this mutex from its start to the end of its process.
!define INSTANCE_MUTEX "TyvoTodoListMutex"
!define SYNCHRONIZE 0x00100000
!define WAIT_TIMEOUT 258

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION} Setup"
UninstallCaption "Uninstall ${PRODUCT}"
BrandingText "${COMPANY}"
OutFile "${OUTFILE}"
!if ${BITS} == 64
    InstallDir "$PROGRAMFILES64\${PRODUCT}"
!else
    InstallDir "$PROGRAMFILES\${PRODUCT}"
!endif
; An existing installation is updated where it is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${COMPANY}"
VIAddVersionKey FileDescription "${PRODUCT} Setup (${BITS}-bit)"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) ${COMPANY}"

; --- pages

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURES}/wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURES}/wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${PICTURES}/header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${PICTURES}/header.bmp"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} on your computer: a to-do list \
    that lives in the notification area.$\r$\n$\r$\nIf ${PRODUCT} is running, Setup asks it to save \
    your list and close before it replaces the program.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderWhenInstalled
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} has been installed on your computer.$\r$\n$\r$\nStart it from \
    the Start menu. It sits in the notification area: click its icon or press Ctrl+/ to show your \
    list."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} will be removed from the following folder. Your \
    lists and settings stay. Click Uninstall to continue."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- a running instance

; Runs the tyvoquit.exe of an existing installation (a running instance saves its list and
; settings and ends), then waits until the program's process has ended, so that its files can be
; replaced or removed. An instance that stays (its list could not be saved) stops Setup rather
; than have its program taken away. Without an installation there is nothing to replace.
!macro CloseRunningProgram un
Function ${un}CloseRunningProgram
    Exch $0 ; the folder of the existing installation
    Push $1
    Push $2
    ${DoWhile} ${FileExists} "$0\tyvoquit.exe"
        DetailPrint "Asking ${PRODUCT} to save your list and close..."
        SetDetailsPrint listonly
        ExecWait '"$0\tyvoquit.exe"'
        SetDetailsPrint both
        System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${INSTANCE_MUTEX}") p.r1'
        ${If} $1 P= 0
            ${Break} ; no instance
        ${EndIf}
        ; tyvoquit has already given it 3 s after it saved.
        System::Call 'kernel32::WaitForSingleObject(p r1, i 10000) i.r2'
        ${If} $2 <> ${WAIT_TIMEOUT}
            System::Call 'kernel32::ReleaseMutex(p r1)'
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r1)'
        ${If} $2 <> ${WAIT_TIMEOUT}
            ${Break} ; it has ended
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is still running. End it with \
            File > Exit Completely, then click Retry." /SD IDCANCEL IDRETRY retry
        Abort "${PRODUCT} is still running."
        retry:
    ${Loop}
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CloseRunningProgram ""
!insertmacro CloseRunningProgram "un."

; --- install

Var OldFolder

Function .onInit
    ReadRegStr $OldFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
FunctionEnd

Function SkipFolderWhenInstalled
    ${If} $OldFolder != ""
    ${AndIf} ${FileExists} "$OldFolder\TyvoTodoList.exe"
        Abort
    ${EndIf}
FunctionEnd

Section
    SetShellVarContext all
    ${If} $OldFolder != ""
        Push $OldFolder
    ${Else}
        Push $INSTDIR
    ${EndIf}
    Call CloseRunningProgram

    SetOutPath "$INSTDIR"
    File "${DISTDIR}/TyvoTodoList.exe"
    File "${DISTDIR}/tyvoquit.exe"
!if /FileExists "${DISTDIR}/tyvotodolist.chm"
    File "${DISTDIR}/tyvotodolist.chm"
!endif
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "${SHORTCUT}" "$INSTDIR\TyvoTodoList.exe" "" "$INSTDIR\TyvoTodoList.exe" 0 \
        SW_SHOWNORMAL "" "Keep a to-do list in the notification area"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\TyvoTodoList.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize 0 $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; --- uninstall

Section Uninstall
    SetShellVarContext all
    Push $INSTDIR
    Call un.CloseRunningProgram

    Delete "$INSTDIR\TyvoTodoList.exe"
    Delete "$INSTDIR\tyvoquit.exe"
    Delete "$INSTDIR\tyvotodolist.chm"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: lists kept beside the program (Default.tyl) stay where they are.
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"

    ; The program adds these at its first start; they would start a program that is gone.
    DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Run" "TyvoTodoList"
    DeleteRegValue HKCU "Software\Microsoft\Windows NT\CurrentVersion\Run" "TyvoTodoList"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
