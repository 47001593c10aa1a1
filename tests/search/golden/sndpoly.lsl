 HYDRO TEST                * KORVAN SEARCH *   KEY:H0000001   @SLASHDATE@

  DATABASE: Hydrographic surveys                            

  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):
  Bathymetry Soundings
  Multibeam Bathymetry
  Hydrographic Features

  POLYGON AREA(S):

    0.000   0.000
    0.000  10.000
   10.000  10.000
   10.000   0.000

    0.000 175.000
   10.000 175.000
   10.000-175.000
    0.000-175.000


  *****************************************


                         Hydrographic Data Summary

                                HYDRO AGENCY A 

 QRSC-Num  Survey        Navigation     Soundings      Features
 --------------------------------------------------------------
 AAAA0001  ALPHA1              1000           900            30
 AAAA0002  MULTI            2500012       2500000            12
 --------------------------------------------------------------
 Totals           2         2501012       2500900            42

                                OTHER AGENCIES 

 QRSC-Num  Survey        Navigation     Soundings      Features
 --------------------------------------------------------------
 BBBB0001  NOCODE              1000           900            30
 --------------------------------------------------------------
 Totals           1            1000           900            30

 --------------------------------------------------------------
 Grand Totals     3         2502012       2501800            72


  95.1 Megabytes needed to store standard HYD93 data from this SEARCH
  35.0 Megabytes needed to store binary HYD93 data from this SEARCH
