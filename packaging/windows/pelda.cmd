@echo off
rem PÇlda a formsplit haszn†lat†ra. Feldarabolja a megadott XML-kîteget,
rem †tadja a Pelk 2006-nak, majd ki°rja, mi lett az eredmÇny.
rem Haszn†lat: h£zza r† az XML-f†jlt erre a f†jlra, vagy parancssorb¢l:
rem   pelda.cmd D:\adatok\osszes.xml
rem A formsplit.exe-nek ebben a mapp†ban kell lennie.
setlocal
if "%~1"=="" goto nincs_fajl

"%~dp0formsplit.exe" "%~1"
set eredmeny=%errorlevel%
echo.
if "%eredmeny%"=="0" goto rendben
if "%eredmeny%"=="2" goto nincs_pelk
if "%eredmeny%"=="217" goto hiba
echo A Pelk 2006 a(z) %eredmeny% k¢ddal lÇpett ki; ennek jelentÇsÇt l†sd a
echo Pelk 2006 le°r†s†ban.
goto vege

:rendben
echo KÇsz: a kîteg feldarabolva, a Pelk 2006 hiba nÇlkÅl futott le (k¢d: 0).
goto vege

:nincs_pelk
echo A nyomtatv†nyf†jlok elkÇszÅltek, de a Pelk 2006 nem tal†lhat¢ (k¢d: 2).
echo Telep°tve van? L†sd az OLVASSEL.txt f†jlt.
goto vege

:hiba
echo Hiba tîrtÇnt, a feldolgoz†s meg†llt (k¢d: 217). A hibajelentÇs fent
echo olvashat¢; a teendãket az OLVASSEL.txt f†jl °rja le.
goto vege

:nincs_fajl
echo Adja meg a feldaraboland¢ XML-f†jlt, vagy h£zza r† erre a f†jlra!
set eredmeny=0

:vege
echo.
pause
exit /b %eredmeny%
