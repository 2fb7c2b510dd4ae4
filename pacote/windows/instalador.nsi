; The Windows installer: per user (no administrator), under the user's local programs
; folder, a Start-menu entry and an entry in the user's Apps list. Uninstalling keeps
; the user's data (%APPDATA%\br.com.vencora.pro) and documents.
; makensis -DVERSAO=<versão> -DEXE=<vencora.exe> -DICONE=<vencora.ico> -DLICENCAS=<copyright> -DSAIDA=<instalador.exe>
;          [-DASSINAR=<assinar.sh>]  signs the uninstaller and the installer once written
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
!ifdef ASSINAR
  !uninstfinalize '"${ASSINAR}" "%1"' = 0
  !finalize '"${ASSINAR}" "%1"' = 0
!endif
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
  ; A running copy holds vencora.exe: it is asked to close, through the channel a second
  ; start uses, and waited for. The version is written only once the new files are in.
  IfFileExists "$INSTDIR\vencora.exe" 0 +2
    ExecWait '"$INSTDIR\vencora.exe" --fechar' $0
  SetOverwrite try
  ClearErrors
  File "/oname=vencora.exe" "${EXE}"
  IfErrors 0 arquivos_no_lugar
    MessageBox MB_ICONSTOP "O Vencora Pro não pôde ser atualizado porque ainda está aberto. Feche o Vencora Pro e rode o instalador de novo." /SD IDOK
    SetErrorLevel 2
    Abort
  arquivos_no_lugar:
  SetOverwrite on
  ; The licences of what the program carries inside (the receipt's and the page's fonts among them).
  File "/oname=licencas.txt" "${LICENCAS}"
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
  ; The running program closes first; while it can't, nothing is removed, so the entry
  ; in Apps stays to uninstall it later.
  ExecWait '"$INSTDIR\vencora.exe" --fechar' $0
  Delete "$INSTDIR\vencora.exe"
  IfFileExists "$INSTDIR\vencora.exe" 0 programa_removido
    MessageBox MB_ICONSTOP "O Vencora Pro não pôde ser desinstalado porque ainda está aberto. Feche o Vencora Pro e tente de novo." /SD IDOK
    SetErrorLevel 2
    Abort
  programa_removido:
  Delete "$SMPROGRAMS\${NOME}.lnk"
  Delete "$INSTDIR\licencas.txt"
  Delete "$INSTDIR\desinstalar.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CHAVE}"
SectionEnd
