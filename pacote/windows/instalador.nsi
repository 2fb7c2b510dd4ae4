; The Windows installer: per user (no administrator), under the user's local programs
; folder, a Start-menu entry and an entry in the user's Apps list. Uninstalling keeps
; the user's data (%APPDATA%\br.com.vencora.pro) and documents.
; makensis -DVERSAO=<versão> -DEXE=<vencora.exe> -DICONE=<vencora.ico> -DSAIDA=<instalador.exe>
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define NOME "Vencora Pro"
!define ID "br.com.vencora.pro"
!define CHAVE "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ID}"

Name "${NOME}"
OutFile "${SAIDA}"
InstallDir "$LOCALAPPDATA\Programs\${NOME}"
InstallDirRegKey HKCU "${CHAVE}" "InstallLocation"
Icon "${ICONE}"
UninstallIcon "${ICONE}"
VIProductVersion "${VERSAO}.0"
VIAddVersionKey /LANG=0 "ProductName" "${NOME}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador do ${NOME}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=0 "CompanyName" "Vencora"
VIAddVersionKey /LANG=0 "LegalCopyright" "Vencora"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!define MUI_ICON "${ICONE}"
!define MUI_UNICON "${ICONE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vencora.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Section "${NOME}"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=vencora.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\desinstalar.exe"
  CreateShortcut "$SMPROGRAMS\${NOME}.lnk" "$INSTDIR\vencora.exe" "" "$INSTDIR\vencora.exe" 0

  WriteRegStr HKCU "${CHAVE}" "DisplayName" "${NOME}"
  WriteRegStr HKCU "${CHAVE}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${CHAVE}" "Publisher" "Vencora"
  WriteRegStr HKCU "${CHAVE}" "DisplayIcon" "$INSTDIR\vencora.exe,0"
  WriteRegStr HKCU "${CHAVE}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CHAVE}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKCU "${CHAVE}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKCU "${CHAVE}" "NoModify" 1
  WriteRegDWORD HKCU "${CHAVE}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CHAVE}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NOME}.lnk"
  Delete "$INSTDIR\vencora.exe"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CHAVE}"
SectionEnd
