; The Windows installer: per user, into %LOCALAPPDATA%\Programs\takecaller,
; so data\configuration.xml stays editable without administrator rights.
; A Start-menu shortcut and an uninstaller; /S installs and uninstalls silently.
; An edited data\configuration.xml survives an upgrade, and an uninstall
; (which says so).
; A reinstall goes where the last install went. Neither the installer nor the
; uninstaller touches anything while takecaller.exe runs from that folder:
; interactively they ask for it to be closed, silently they exit with 2.
;
;   makensis -DVERSION=1.0.0 -DFILES=FOLDER -DICON=takecaller.ico -DLAYOUT=layout.nsh -DOUTPUT=SETUP.exe takecaller.nsi
; FOLDER holds the program's files; layout.nsh (written by cmake/Windows.cmake)
; installs and removes each of them.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "takecaller"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails show
; No file times in the installer: its bytes depend on the files' contents
; alone. Installed files take the time of installation.
SetDateSave off

!include "LogicLib.nsh"
!include "${LAYOUT}"

; $R0 = 1 when the files $R1 and $R2 hold the same bytes, else 0 (also
; when either cannot be read). Files of different sizes differ at once, so
; at most the shipped file's few hundred bytes are read.
Function un.sameBytes
    StrCpy $R0 0
    ClearErrors
    FileOpen $3 "$R1" r
    ${If} ${Errors}
        Return
    ${EndIf}
    FileOpen $4 "$R2" r
    ${If} ${Errors}
        FileClose $3
        Return
    ${EndIf}
    FileSeek $3 0 END $5
    FileSeek $4 0 END $6
    ${If} $5 = $6
        FileSeek $3 0 SET
        FileSeek $4 0 SET
        StrCpy $R0 1
        ${Do}
            ClearErrors
            FileReadByte $3 $5
            ${If} ${Errors}
                ${Break}
            ${EndIf}
            FileReadByte $4 $6
            ${If} $5 != $6
                StrCpy $R0 0
                ${Break}
            ${EndIf}
        ${Loop}
    ${EndIf}
    FileClose $3
    FileClose $4
FunctionEnd

; A file of the data folder goes only when it is the one shipped (carried
; inside the uninstaller to compare with): an edited one is the user's, and
; stays, with its folder. $7 lists those kept, for the closing message.
!macro UNINSTALL_DATA_FILE FILE
    File "/oname=$PLUGINSDIR\shipped" "${FILES}\${FILE}"
    StrCpy $R1 "$INSTDIR\${FILE}"
    StrCpy $R2 "$PLUGINSDIR\shipped"
    Call un.sameBytes
    ${If} $R0 = 1
        Delete "$INSTDIR\${FILE}"
    ${ElseIf} ${FileExists} "$INSTDIR\${FILE}"
        DetailPrint "Kept $INSTDIR\${FILE}: it differs from the shipped one (edited)."
        StrCpy $7 "$7$\r$\n$INSTDIR\${FILE}"
    ${EndIf}
!macroend

; A running program's file cannot be opened for writing: that is how a
; program running from the folder shows, with no plug-in. Interactively the
; user is asked to close it and retry (Cancel quits); silently the
; installer quits at once with status 2. Nothing has been changed either way.
!macro REFUSE_WHILE_RUNNING
    ${Do}
        ${IfNot} ${FileExists} "$INSTDIR\takecaller.exe"
            ${Break}
        ${EndIf}
        ClearErrors
        FileOpen $0 "$INSTDIR\takecaller.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        ${If} ${Silent}
            SetErrorLevel 2
            Quit
        ${EndIf}
        ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running from $INSTDIR.$\r$\n$\r$\nClose it, then choose Retry." IDCANCEL`
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${Loop}
!macroend

Function .onInit
    ; Silent: no page follows, so the folder is final here.
    ${If} ${Silent}
        !insertmacro REFUSE_WHILE_RUNNING
    ${EndIf}
FunctionEnd

Function checkFolder
    !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

Function un.onInit
    !insertmacro REFUSE_WHILE_RUNNING
FunctionEnd

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the takecaller developers, MIT licence"

Page directory "" "" checkFolder
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "${PRODUCT}"
    ; An edited configuration survives a reinstall or an upgrade.
    ClearErrors
    !insertmacro INSTALL_FILES
    ${If} ${Errors}
        ; A file could not be written (started meanwhile, say): never a success.
        DetailPrint "Some files of ${PRODUCT} could not be written in $INSTDIR."
        SetErrorLevel 3
        Abort
    ${EndIf}

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\takecaller.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the takecaller developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\takecaller.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ; The installed files' size, in KiB, as Windows' list of programs shows it.
    SectionGetSize 0 $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    InitPluginsDir
    StrCpy $7 ""
    !insertmacro UNINSTALL_FILES
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${If} $7 != ""
        MessageBox MB_OK|MB_ICONINFORMATION "${PRODUCT} is uninstalled. Your edited configuration was kept:$7$\r$\n$\r$\nA new install uses it; delete it to start from the shipped one." /SD IDOK
    ${EndIf}
SectionEnd
