@echo off
rem P‚lda a formsplit haszn lat ra. Feldarabolja a megadott XML-k”teget,
rem  tadja a Pelk 2006-nak, majd ki¡rja, mi lett az eredm‚ny.
rem Haszn lat: h£zza r  az XML-f jlt erre a f jlra, vagy parancssorb¢l:
rem   pelda.cmd D:\adatok\osszes.xml
rem A formsplit.exe-nek ebben a mapp ban kell lennie.
rem A kil‚p‚si k¢d a formsplit.exe-‚; ha a formsplit.exe nincs itt, 9009.
setlocal
set eredmeny=0
if "%~1"=="" goto nincs_fajl
if not exist "%~dp0formsplit.exe" goto nincs_program
if /i not "%~x1"==".xml" goto nem_xml

"%~dp0formsplit.exe" "%~1"
set eredmeny=%errorlevel%
echo.
if "%eredmeny%"=="0" goto rendben
if "%eredmeny%"=="2" goto nincs_pelk
if "%eredmeny%"=="217" goto hiba
rem A Ctrl+C vagy az ablak bez r sa ezzel a k¢ddal  ll¡tja le a formsplitet.
if "%eredmeny%"=="-1073741510" goto megszakadt
echo A Pelk 2006 a(z) %eredmeny% k¢ddal l‚pett ki; ennek jelent‚s‚t l sd a
echo Pelk 2006 le¡r s ban.
goto vege

rem A 0 t”bbf‚l‚t jelent: a Pelk 2006 hiba n‚lkl futott le, vagy
rem megtal lta, de nem indult el, vagy a formsplit maga nem darabolt.
:rendben
echo A formsplit 0-s k¢ddal v‚gzett. Ha a Pelk 2006 elindult, hiba n‚lkl
echo l‚pett ki bel‹le. Ha nem jelent meg, akkor nem indult el, vagy a
echo formsplit fent ki¡rta, mi‚rt nem darabolt.
goto vege

:nincs_pelk
echo A nyomtatv nyf jlok elk‚szltek, de a Pelk 2006 nem tal lhat¢ (k¢d: 2).
echo Telep¡tve van? L sd az OLVASSEL.txt f jlt.
goto vege

:hiba
echo Hiba t”rt‚nt, a feldolgoz s meg llt (k¢d: 217). A hibajelent‚s fent
echo olvashat¢; a teend‹ket az OLVASSEL.txt f jl ¡rja le.
goto vege

:megszakadt
echo A fut s megszakadt, a Pelk 2006 nem indult el.
goto vege

:nincs_program
echo A formsplit.exe nem tal lhat¢ ebben a mapp ban:
echo   %~dp0
echo A pelda.cmd-t a formsplit.exe mell‚ kell tenni.
set eredmeny=9009
goto vege

:nem_xml
echo A(z) "%~nx1" nem xml f jl: a formsplit csak .xml v‚gû f jlt darabol.
goto vege

:nincs_fajl
echo Adja meg a feldaraboland¢ XML-f jlt, vagy h£zza r  erre a f jlra!

:vege
echo.
pause
exit /b %eredmeny%
