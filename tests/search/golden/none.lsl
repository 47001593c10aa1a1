 NOTHING                   * KORVAN SEARCH *   KEY:T0000001   @SLASHDATE@

  POLYGON AREA(S):

  -50.000 -50.000
  -40.000 -40.000


  *****************************************


                         Geophysical data summary in nautical miles
 No data with these criteria found
