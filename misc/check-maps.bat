@echo off
rem Checks every .map file of a folder with kestrelx, for the build script or
rem CI job of a map repository to run before the map compiler:
rem   check-maps FOLDER [OPTION...]
rem The options (/S, /I, /V, /T, /M) are passed on to each check. Each map's
rem check prints its own output, then a line with the map's verdict; the batch
rem file ends with the worst errorlevel of them all (0 OK, 1 warnings,
rem 2 errors, 3 illegal options), 0 when the folder holds no map, 1 when it
rem does not exist. KESTRELX names the program, kestrelx (on the PATH) when
rem unset.
setlocal EnableExtensions DisableDelayedExpansion
if "%~1"=="" goto usage
set "folder=%~1"
if not exist "%folder%\" goto no_folder
if not defined KESTRELX set "KESTRELX=kestrelx"
set "options="
:next_option
shift
if "%~1"=="" goto check_folder
set options=%options% %1
goto next_option

:check_folder
set /a worst=0, count=0
for /f "delims=" %%M in ('dir /b /a-d /o:n "%folder%\*.map" 2^>nul') do call :check_map "%folder%\%%M"
if %count%==0 (echo No .map files in %folder%.) else echo Maps checked: %count%; worst errorlevel: %worst%.
exit /b %worst%

:check_map
rem "dir *.map" also finds longer extensions by their short names.
if /i not "%~x1"==".map" exit /b 0
"%KESTRELX%"%options% "%~1"
set status=%errorlevel%
set "verdict=failed"
if %status%==0 set "verdict=OK"
if %status%==1 set "verdict=warnings"
if %status%==2 set "verdict=errors"
if %status%==3 set "verdict=illegal options"
echo %~1: %verdict% (errorlevel %status%)
if %status% gtr %worst% set /a worst=status
set /a count+=1
exit /b 0

:no_folder
echo Folder not found: %folder%
exit /b 1

:usage
echo usage: check-maps FOLDER [OPTION...]
exit /b 3
