@echo off
rem P‚lda a formsplit haszn lat ra. Feldarabolja a megadott XML-k”tegeket,
rem  tadja ‹ket a Pelk 2006-nak, majd ki¡rja, mi lett az eredm‚ny.
rem Haszn lat: h£zza r  az XML-f jlt (vagy egyszerre t”bbet) erre a f jlra,
rem vagy parancssorb¢l:
rem   pelda.cmd D:\adatok\osszes.xml D:\adatok\masik.xml
rem A formsplit.exe-nek ebben a mapp ban kell lennie.
rem A kil‚p‚si k¢d a formsplit.exe-‚; ha a formsplit.exe nincs itt, 9009.
setlocal
set eredmeny=0
if "%~1"=="" goto nincs_fajl
if not exist "%~dp0formsplit.exe" goto nincs_program

rem Minden f jl ugyanabba a fut sba kerl, mindegyik id‚z‹jelek k”z”tt: az
rem Int‚z‹ csak a sz¢k”zt tartalmaz¢ neveket teszi id‚z‹jelbe, a formsplit
rem pedig az id‚z‹jelen k¡vli aposztr¢fot (') is id‚z‹jelnek veszi.
rem A nem .xml v‚gû f jlokat a formsplit maga hagyja ki.
set fajlok=
:kovetkezo
set fajlok=%fajlok% "%~1"
shift
if not "%~1"=="" goto kovetkezo

"%~dp0formsplit.exe"%fajlok%
set eredmeny=%errorlevel%
echo.
rem T”bb k”tegn‚l a k¢d 0, ha mindegyik 0-val v‚gzett; kl”nben az els‹
rem nem 0 k¢d. A Pelk 2006 saj t 1-es, 2-es ‚s 217-es k¢dja ugyan¡gy j”n
rem vissza, ez‚rt ez a p‚lda azokat is a formsplit k¢djak‚nt magyar zza.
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
echo A Pelk 2006 nem tal lhat¢ (k¢d: 2). A k”teg nyomtatv nyf jljai
echo elk‚szltek, de a Pelk 2006 nem kapta meg ‹ket; ha t”bb k”teget adott
echo meg, a t”bbi nem kerlt sorra. Telep¡tve van? L sd az OLVASSEL.txt f jlt.
goto vege

:hiba
echo Hiba t”rt‚nt, egy k”teg feldolgoz sa meg llt (k¢d: 217). A
echo hibajelent‚s fent olvashat¢; a teend‹ket az OLVASSEL.txt f jl ¡rja le.
goto vege

:megszakadt
echo A fut s megszakadt: ami m‚g h travolt, azt a Pelk 2006 nem kapta meg.
goto vege

:nincs_program
echo A formsplit.exe nem tal lhat¢ ebben a mapp ban:
echo   %~dp0
echo A pelda.cmd-t a formsplit.exe mell‚ kell tenni.
set eredmeny=9009
goto vege

:nincs_fajl
echo Adja meg a feldaraboland¢ XML-f jlt, vagy h£zza r  erre a f jlra!

:vege
echo.
pause
exit /b %eredmeny%
