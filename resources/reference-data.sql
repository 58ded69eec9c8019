-- Rows the program relies on from its first start.

INSERT INTO Customer (ID, Salutation, FirstName, LastName, BusinessName, Address1, Address2, City,
                      State, PostCode, Country, Phone, Mobile, Fax, Email, RoomNo, AccountNo,
                      ReferralID, CustomerTypeID, CCName, CCNumber, CCExpiry, CCType, Preferences)
VALUES (1, '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 3, 1, '', '', '', '', '');

INSERT INTO TableBlock (ID, Name, Enabled, FromDate, ToDate, AllDates, AvailBreak, AvailLunch,
                        AvailDinner, Duration)
VALUES (1, 'None', 1, NULL, NULL, 1, 1, 1, 1, 0);

INSERT INTO SpecialOccassion (ID, Name) VALUES
    (1, 'None'), (2, 'Birthday'), (3, 'Anniversary'), (4, 'Engagement'),
    (5, 'Business Dinner'), (6, 'Graduation');

INSERT INTO MealPlan (ID, Name) VALUES
    (1, 'A la Carte'), (2, 'Set Menu'), (3, 'Tasting Menu'), (4, 'Buffet');

INSERT INTO Venue (ID, Name) VALUES (1, 'Restaurant');

INSERT INTO Referral (ID, Name) VALUES
    (1, 'Advertisement'), (2, 'Friend'), (3, 'None'), (4, 'Hotel Guest'), (5, 'Internet'),
    (6, 'Walk Past');

INSERT INTO CustomerType (ID, Name) VALUES
    (1, 'Regular'), (2, 'VIP'), (3, 'Corporate'), (4, 'Hotel Guest');

INSERT INTO ReservationStatus (ID, Name) VALUES
    (1, 'Confirmed'), (2, 'Not Yet Arrived'), (3, 'Arrived'), (4, 'Being Made'),
    (5, 'Canceled'), (6, 'Departed'), (7, 'Seated'), (8, 'At Bar'), (9, 'Not Confirmed'),
    (10, 'No Show'), (11, 'Left Message');

INSERT INTO Settings (CoverName, DineLength, EndBreakfastAt, EndLunchAt)
VALUES ('Cover', 120, '11:00:00', '16:00:00');

INSERT INTO VisualLayoutSettings (FileName) VALUES ('');

INSERT INTO VLTableType (ID, Name, Guests, FileName) VALUES
    (1, 'Single', 1, 'table1.png'),
    (2, 'Six Seater', 6, 'table6.png'),
    (3, 'Two Seater', 2, 'table2.png'),
    (4, 'Four Seater', 4, 'table4.png'),
    (5, 'Eight Seater', 8, 'table8.png'),
    (11, 'Other', 0, 'tableother.png');
