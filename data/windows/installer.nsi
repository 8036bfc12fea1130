; The Windows installer (scripts/package-windows builds it with makensis): the game for
; the player alone, without administrator rights, in %LOCALAPPDATA%\Programs, with a
; Start-menu entry and an entry in the system's list of programs to remove it. The
; installed copy keeps its record and log in %APPDATA%\org.bingo5x5.NumberBingo, which
; removing the game leaves: the record is the player's.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DEXE=<installed bingo.exe>
;          -DREADME=<README.txt> -DLICENSE=<LICENSE.txt> -DOUTFILE=<setup.exe> installer.nsi

Unicode true
; Sharp on a scaled screen: the installer draws itself at the screen's density.
ManifestDPIAware true
; A 64-bit installer for a 64-bit game: it runs where the game runs (a 64-bit wine too).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define APP_ID "org.bingo5x5.NumberBingo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\数字ビンゴ.lnk"

OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\NumberBingo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bingo.exe"
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The installer speaks the player's language: Japanese first, English elsewhere.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"
; The game's Japanese name only where the installer speaks Japanese: its pages take the
; language's font, and the English pages' font may have no Japanese letters (boxes on a
; Western system).
LangString PRODUCT ${LANG_JAPANESE} "数字ビンゴ"
LangString PRODUCT ${LANG_ENGLISH} "Number Bingo"
Name "$(PRODUCT) ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Number Bingo"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Number Bingo setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "The Number Bingo developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "MIT License"

Section
  ; The current user's Start menu and folders, never all users'.
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=bingo.exe" "${EXE}"
  File "/oname=README.txt" "${README}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\bingo.exe" "" "$INSTDIR\bingo.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "数字ビンゴ (Number Bingo)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Number Bingo developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bingo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\bingo.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a file the player put there stays, and so does its folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; $APPDATA\${APP_ID}, the player's record and log, is left as it is.
SectionEnd
